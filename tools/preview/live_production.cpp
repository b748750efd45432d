#include "live_production.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/music_player.h"
#include "app/startup.h"
#include "core/error_box.h"
#include "layers/layer.h"
#include "picture_area.h"
#include "platform/os/files.h"
#include "resources/texture.h"
#include "scene/scene.h"
#include "script/script.h"

namespace {

// File names are found on disk without regard to letter case, so changes are matched so too.
std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), folded(name)) != names.end();
}

// A glTF scene's buffers and images beside it: a change to one is a change to the scene. Names
// below the data folder, as the changes are given.
bool readsAny(const Scene& scene, const std::vector<std::string>& names) {
    for (const std::string& path : scene.filesBeside()) {
        const bool inData = path.compare(0, kDataFolder.size(), kDataFolder) == 0;
        if (inData && contains(names, path.substr(kDataFolder.size()))) {
            return true;
        }
    }
    return false;
}

// Everything the production built, so that a failed build leaves nothing half made. The
// display stays.
void clearProduction(Demo& demo) {
    demo.scenes.clear();
    demo.sceneLayers.clear();
    demo.imageLayers.clear();
    demo.layers.clear();
    demo.music.reset();
    demo.quadVertexBuffer.reset();
    demo.textures.resources.clear();
}

void applyLook(Demo& demo, const ProductionDescription& production) {
    if (production.background) {
        const auto& [red, green, blue] = *production.background;
        demo.display->setBackground(red, green, blue);
    }
    demo.display->showStats = production.showStats;
    setPictureViewport(demo, production, pictureHeight(demo));
}

}  // namespace

LiveProduction::LiveProduction() : current(std::make_unique<Demo>()) {}

LiveProduction::~LiveProduction() = default;

bool LiveProduction::start(bool noSound) {
    current->windowed = true;
    current->noSound = noSound;
    ProductionDescription production;
    const bool scriptRead = readScript(production);
    if (!scriptRead) {
        production = ProductionDescription{};  // a window of the default mode, with nothing in it
    }
    const bool built = buildProduction(*current, withStatusBand(production)) && scriptRead;
    takeMessages();
    if (!current->display->device()) {
        return false;
    }
    setPictureViewport(*current, production, pictureHeight(*current));
    if (built) {
        good = production;
        ++buildCount;
    } else {
        clearProduction(*current);
        lastFailed = true;
    }
    return true;
}

bool LiveProduction::readScript(ProductionDescription& production) {
    Script script;
    production = ProductionDescription{};
    capture.setLineSource([&script] { return script.running ? script.running->number + 1 : 0; });
    bool ok = script.read("script.txt");
    // An editor saving in place empties the file before it writes the new text. Built, that
    // would be a production of nothing, and the time would go to its start: it is a failed
    // build instead, tried again when the script is saved whole, as a half-written picture is.
    const bool blank = std::all_of(script.lines.begin(), script.lines.end(),
                                   [](const ScriptLine& line) { return line.tokens.empty(); });
    if (ok && blank) {
        showError("script.txt holds no line yet: it is read again when it is saved whole");
        ok = false;
    }
    ok = ok && script.run(production);
    capture.setLineSource(nullptr);
    scriptWarnings = std::move(script.warnings);
    return ok;
}

void LiveProduction::takeMessages() {
    messages = capture.take();
}

bool LiveProduction::reload(const std::vector<std::string>& changedPaths) {
    bool scriptChanged = false;
    std::vector<std::string> names;  // in the data folder, letter case folded
    for (const std::string& path : changedPaths) {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (folder == "." && name == "script.txt") {
            scriptChanged = true;
        } else if (folder == "tavara") {
            names.push_back(folded(name));
        }
    }
    // A file the production does not use changes nothing, unless the last build failed: the
    // file may be the one it missed.
    auto used = [&](const std::string& name) {
        if (folded(good.musicName) == name) {
            return true;
        }
        for (const LayerDescription& layer : good.layers) {
            if (folded(layer.name) == name || folded(layer.alphaName) == name) {
                return true;
            }
        }
        for (const auto& resource : current->textures.resources) {
            if (folded(resource->name) == name) {
                return true;
            }
        }
        for (const auto& scene : current->scenes) {
            if (readsAny(*scene, {name})) {
                return true;
            }
        }
        return false;
    };
    const bool dataChanged = std::any_of(names.begin(), names.end(), used);
    if (!scriptChanged && !dataChanged && !(lastFailed && !names.empty())) {
        return false;
    }
    ProductionDescription production = good;
    if ((scriptChanged || lastFailed) && !readScript(production)) {
        takeMessages();
        lastFailed = true;
        return true;
    }
    const bool built = rebuild(production, names);
    takeMessages();
    lastFailed = !built;
    if (built) {
        good = std::move(production);
        ++buildCount;
    }
    return true;
}

// Builds the production anew in a second Demo that takes over the display, the textures and
// scenes whose files did not change and the music when it stays the same. On success the old
// Demo goes with what it kept; on failure everything goes back to it.
bool LiveProduction::rebuild(const ProductionDescription& production,
                             const std::vector<std::string>& names) {
    Demo& old = *current;
    auto next = std::make_unique<Demo>();
    next->display = std::move(old.display);
    next->width = old.width;
    next->height = old.height;
    next->bpp = old.bpp;
    next->windowed = old.windowed;
    next->noSound = old.noSound;
    next->timer = old.timer;
    next->startTime = production.startTime;
    next->endTime = production.endTime;

    // A changed file that is no texture, scene or music of the production may be an alpha map,
    // which a texture does not name: the textures that have one are read again then. An editor's
    // temporary file, gone by now, is none.
    auto known = [&](const std::string& name) {
        if (name == folded(good.musicName) || os::resolvePath(kDataFolder + name).empty()) {
            return true;
        }
        for (const auto& scene : old.scenes) {
            if (folded(scene->name) == name || readsAny(*scene, {name})) {
                return true;
            }
        }
        for (const auto& resource : old.textures.resources) {
            if (folded(resource->name) == name) {
                return true;
            }
        }
        return false;
    };
    const bool unknownChange = !std::all_of(names.begin(), names.end(), known);

    std::vector<std::unique_ptr<Resource>> kept, dropped;
    std::vector<const Texture*> droppedTextures;
    for (auto& resource : old.textures.resources) {
        const auto* texture = static_cast<const Texture*>(resource.get());
        if (contains(names, texture->name) || (texture->hasAlpha && unknownChange)) {
            droppedTextures.push_back(texture);
            dropped.push_back(std::move(resource));
        } else {
            kept.push_back(std::move(resource));
        }
    }
    const size_t keptTextures = kept.size();
    old.textures.resources = std::move(dropped);
    next->textures.resources = std::move(kept);

    // A scene is kept when neither its file nor one of its textures changed (nor, for glTF, one
    // of its buffers or images).
    std::vector<Scene*> keptScenes;
    std::vector<std::unique_ptr<Scene>> oldScenes;
    for (auto& scene : old.scenes) {
        bool keep = !contains(names, scene->name) && !readsAny(*scene, names);
        for (const Texture* texture : droppedTextures) {
            keep = keep && !scene->usesTexture(texture);
        }
        if (keep) {
            scene->textures = &next->textures;
            keptScenes.push_back(scene.get());
            next->scenes.push_back(std::move(scene));
        } else {
            oldScenes.push_back(std::move(scene));
        }
    }
    old.scenes = std::move(oldScenes);

    applyLook(*next, production);
    bool built = buildTimeline(*next, production);
    const bool musicStays = folded(production.musicName) == folded(good.musicName) &&
                            !contains(names, production.musicName);
    if (built && musicStays) {
        next->music = std::move(old.music);
    } else if (built && !production.musicName.empty()) {
        old.music.reset();  // one output at a time: the old music goes first
        built = next->loadMusic(kDataFolder + production.musicName);
        if (built && next->music) {
            next->music->play();
        }
    } else if (built) {
        old.music.reset();
    }
    if (built) {
        current = std::move(next);
        return true;
    }

    // Everything back to the production that plays.
    old.display = std::move(next->display);
    for (size_t i = 0; i < keptTextures; ++i) {
        old.textures.resources.push_back(std::move(next->textures.resources[i]));
    }
    for (auto& scene : next->scenes) {
        if (std::find(keptScenes.begin(), keptScenes.end(), scene.get()) != keptScenes.end()) {
            scene->textures = &old.textures;
            old.scenes.push_back(std::move(scene));
        }
    }
    next->textures.resources.erase(
        next->textures.resources.begin(),
        next->textures.resources.begin() + static_cast<std::ptrdiff_t>(keptTextures));
    std::erase(next->scenes, nullptr);
    applyLook(old, good);
    // What the failed build made goes now, while the device is still there.
    next.reset();
    return false;
}
