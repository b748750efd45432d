// The preview headless: changes saved by rename built again at the same time, a broken script
// or a half-written file keeping the last good production, the music after each jump.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/music_player.h"
#include "layers/layer.h"
#include "makegltf/fixtures.h"
#include "platform/audio/audio.h"
#include "platform/audio/offline.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "preview/preview.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"
#include "support/headless.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using testing_support::readText;

// The bundled production in a folder of its own, which the test works in.
class LiveReload : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        copy = std::make_unique<testing_support::ProductionCopy>("nuppeliko-preview");
        // The preview's clock is set by hand, in milliseconds, and moves only when a test sets it
        // again, so how long the test really takes does not change the timeline time.
        clock = 1000.0;
        os::setClock(clock);
    }
    void TearDown() override {
        // The preview goes first, while the folder it plays from still exists.
        preview.reset();
        copy.reset();
    }

    // Starts the preview at the given second, playing. Sound is off unless a test asks for it with
    // false. A failed assertion in here ends only this helper, not the test that called it.
    void start(double at, bool noSound = true) {
        PreviewOptions options;
        options.hasAt = true;
        options.at = at;
        options.noSound = noSound;
        preview = std::make_unique<Preview>();
        ASSERT_TRUE(preview->start(options));
    }

    // What an editor does on save: the whole new text in a new file, renamed over the old one.
    void saveByRename(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // written before the rename puts it under the real name in one step.
        std::ofstream(name + ".new", std::ios::binary) << text;
        fs::rename(name + ".new", name);
    }
    // Changes the first place where the text stands and saves by rename. If the text is not there
    // the test fails and the script stays as it was.
    void replaceInScript(const std::string& from, const std::string& to) {
        std::string text = readText("script.txt");
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        saveByRename("script.txt", text);
    }

    // Frames with the clock moving 50 ms each, until the preview has taken what changed (a
    // failed build changes only the failing state).
    void stepUntilTaken(int buildsBefore, bool failingBefore) {
        // At most 200 frames, which is 10 s of the test's clock. Running out is not reported here,
        // so the callers check the state afterwards.
        for (int i = 0; i < 200; ++i) {
            clock += 50.0;
            os::setClock(clock);
            preview->step();
            // The arguments must be the state at the time of the call. With an outdated count or
            // flag this is true after the first frame, and the caller would look before anything
            // had been taken.
            if (preview->live.builds() != buildsBefore ||
                preview->live.failing() != failingBefore) {
                return;
            }
        }
    }

    // Reads what was drawn last. A test calls step() first when it wants to see the effect of a
    // change.
    std::vector<std::uint32_t> picture() {
        std::vector<std::uint32_t> pixels;
        preview->live.demo().display->device()->readBackBuffer(pixels);
        return pixels;
    }

    std::unique_ptr<testing_support::ProductionCopy> copy;
    double clock = 0;
    std::unique_ptr<Preview> preview;
};

TEST_F(LiveReload, AKeyframeSavedByRenameIsBuiltAgainAtTheSameTime) {
    start(6.0);
    preview->takeKey(os::kKeySpace);  // paused at 6 s
    preview->step();
    const auto before = picture();
    // The build made by start() counts as the first, so each saved change that is taken brings the
    // number to 2, 3 and so on.
    ASSERT_EQ(preview->live.builds(), 1);

    replaceInScript("4 4 anim ( tcb 0 0 0 position 320 90 )",
                    "4 4 anim ( tcb 0 0 0 position 320 400 )");
    stepUntilTaken(1, false);
    EXPECT_EQ(preview->live.builds(), 2);
    EXPECT_FALSE(preview->live.failing());
    EXPECT_TRUE(preview->live.errors().empty());
    // Playback is paused, so the frames stepped while waiting for the build must not move the
    // time.
    EXPECT_DOUBLE_EQ(preview->transport->time, 6.0) << "the same timeline time";
    const auto& layers = preview->live.description().layers;
    const auto title = std::find_if(layers.begin(), layers.end(),
                                    [](const auto& layer) { return layer.number == 4; });
    ASSERT_NE(title, layers.end());
    // The edited line is the layer's second position key, and value[1] is its y, which the edit
    // took from 90 to 400.
    EXPECT_EQ(title->positionKeys[1].value[1], 400.0f);
    preview->step();
    EXPECT_NE(picture(), before) << "the title is drawn where the new key puts it";

    // The old text again draws the old picture.
    replaceInScript("4 4 anim ( tcb 0 0 0 position 320 400 )",
                    "4 4 anim ( tcb 0 0 0 position 320 90 )");
    stepUntilTaken(2, false);
    EXPECT_EQ(preview->live.builds(), 3);
    preview->step();
    EXPECT_EQ(picture(), before);
}

// The script's warnings are drawn in yellow beside the messages, and go with the fix.
TEST_F(LiveReload, WarningsFollowEverySavedChange) {
    start(6.0);
    preview->takeKey(os::kKeySpace);
    EXPECT_TRUE(preview->warningLines().empty());
    // Draws a frame and counts its yellow pixels: strong red, middling green and little blue. The
    // production's own picture may hold some too, which is why the count before the warning is
    // kept and only the growth is tested.
    auto yellowPixels = [&] {
        preview->step();
        const auto pixels = picture();
        return std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) {
            const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            return r > 200 && g > 150 && g < 230 && b < 110;
        });
    };
    const auto yellowBefore = yellowPixels();

    // A decimal comma is read up to the comma, so the key stays at 4 s and the script is still
    // good enough to build.
    replaceInScript("4 4 anim ( tcb 0 0 0 position 320 90 )",
                    "4,5 4 anim ( tcb 0 0 0 position 320 90 )");
    stepUntilTaken(1, false);
    EXPECT_EQ(preview->live.builds(), 2) << "a warning does not stop the build";
    const auto lines = preview->warningLines();
    // One warning takes two lines: the place with the message, then the script's line as it is
    // written.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("script.txt:"), 0u) << lines[0];
    EXPECT_NE(lines[0].find("`4,5`: a decimal comma; the time reads as 4 - write 4.5"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("4,5 4 anim ( tcb 0 0 0 position 320 90 )"), std::string::npos);
    EXPECT_GT(yellowPixels(), yellowBefore + 50) << "the warning is not drawn in yellow";

    replaceInScript("4,5 4 anim", "4 4 anim");
    stepUntilTaken(2, false);
    EXPECT_TRUE(preview->warningLines().empty());
}

TEST_F(LiveReload, ABrokenLineKeepsTheLastGoodProductionAndItsFixRecovers) {
    start(12.0);
    preview->takeKey(os::kKeySpace);
    preview->step();
    const auto before = picture();
    // The address stands for the production itself: if the failed build had replaced the layers,
    // the first one would most likely be another object.
    const Layer* firstLayer = preview->live.demo().layers.front().get();

    // Takes away the closing bracket that ends the scene line, which the parser then reports with
    // its line number, 19.
    replaceInScript("clearzbuffer )", "clearzbuffer");
    stepUntilTaken(1, false);
    ASSERT_TRUE(preview->live.failing());
    EXPECT_EQ(preview->live.builds(), 1);
    EXPECT_EQ(preview->live.demo().layers.front().get(), firstLayer) << "the old production";
    const auto lines = preview->messageLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Error!: Could not found instance ')' ! (line 19)");
    EXPECT_EQ(lines[1], "  19: 10 2 scene ( name scene.3ds camera Camera01 fps 30 clearzbuffer");
    EXPECT_EQ(lines.back(), "(the last good production plays on)");
    preview->step();
    EXPECT_NE(picture(), before) << "the message is drawn over the picture";

    // The line end is part of the text searched for, so that the match is the place where the
    // bracket is missing.
    replaceInScript("clearzbuffer\n", "clearzbuffer )\n");
    // The wait starts from a failing state, so it ends when the fix turns that off or raises the
    // number of builds.
    stepUntilTaken(1, true);
    EXPECT_FALSE(preview->live.failing());
    EXPECT_EQ(preview->live.builds(), 2);
    EXPECT_TRUE(preview->messageLines().empty());
    preview->step();
    EXPECT_EQ(picture(), before) << "recovered, at the same time";
}

TEST_F(LiveReload, AHalfWrittenPictureIsRetriedUntilItIsWhole) {
    start(5.0);
    preview->takeKey(os::kKeySpace);
    preview->step();
    const auto before = picture();
    // The whole file is kept in memory, because the next write cuts the one on disk to its first
    // third.
    const std::string whole = readText("tavara/flare.png");

    // Written in place, as a slow copy leaves it for a while.
    std::ofstream("tavara/flare.png", std::ios::binary) << whole.substr(0, whole.size() / 3);
    stepUntilTaken(1, false);
    ASSERT_TRUE(preview->live.failing());
    const auto lines = preview->messageLines();
    ASSERT_FALSE(lines.empty());
    // The scene names the picture in capitals.
    EXPECT_TRUE(lines[0] == "Error!: Could not found texturemap: tavara//flare.png" ||
                lines[0] == "Error!: Could not found texturemap: tavara//FLARE.PNG")
        << lines[0];
    EXPECT_EQ(preview->transport->time, 5.0);

    std::ofstream("tavara/flare.png", std::ios::binary) << whole;
    // The failed attempt must not count as having dealt with the file: the preview has to look at
    // it again once the rest has arrived.
    stepUntilTaken(1, true);
    EXPECT_FALSE(preview->live.failing());
    EXPECT_EQ(preview->live.builds(), 2);
    preview->step();
    EXPECT_EQ(picture(), before);
}

TEST_F(LiveReload, AScriptSavedInPlaceIsRetriedWhileItIsEmpty) {
    start(12.0);
    preview->takeKey(os::kKeySpace);
    preview->takeKey(os::kKeyF1);  // no status line: its frame rate depends on the steps taken
    preview->step();
    const auto before = picture();
    const std::string whole = readText("script.txt");

    // Emptied in place, as an editor leaves it between opening it and writing; then only its
    // opening comment lines.
    for (const std::string& part : {std::string(), whole.substr(0, whole.find(".global"))}) {
        std::ofstream("script.txt", std::ios::binary) << part;
        // In the first round this ends when failing turns on. In the second the preview is failing
        // already and must stay so, so nothing ends the wait and all 200 frames pass without a
        // build.
        stepUntilTaken(preview->live.builds(), preview->live.failing());
        ASSERT_TRUE(preview->live.failing()) << "[" << part << "]";
        EXPECT_EQ(preview->live.builds(), 1);
        EXPECT_EQ(preview->transport->time, 12.0) << "the time stays";
        EXPECT_EQ(preview->transport->end, 30.0) << "and so does the last good production";
        ASSERT_FALSE(preview->messageLines().empty());
        EXPECT_EQ(preview->messageLines()[0],
                  "Error!: script.txt holds no line yet: it is read again when it is saved whole");
    }

    std::ofstream("script.txt", std::ios::binary) << whole;
    stepUntilTaken(1, true);
    EXPECT_FALSE(preview->live.failing());
    EXPECT_EQ(preview->live.builds(), 2);
    EXPECT_EQ(preview->transport->time, 12.0);
    EXPECT_TRUE(preview->messageLines().empty());
    preview->step();
    EXPECT_EQ(picture(), before) << "the whole script again, at the same time";
}

// Finds a loaded texture by its file name. The tests use the pointer as an identity, comparing it
// with one taken before a build; they do not read through an old one.
const Resource* texture(Demo& demo, const std::string& name) {
    return ResourceCache::find(demo.textures.resources, name);
}

// Every object the old production made is alive until the new one is built, so a new object
// never has the address of an old one: the same address is the same object, kept.
TEST_F(LiveReload, OnlyTheFileThatChangedIsReadAgain) {
    start(14.0, false);
    preview->takeKey(os::kKeySpace);
    preview->step();
    const auto before = picture();
    // Asked for again at each use, because a build can put another Demo in the place of the one
    // seen before.
    auto demo = [&]() -> Demo& { return preview->live.demo(); };
    ASSERT_EQ(demo().scenes.size(), 1u);
    const Scene* scene = demo().scenes[0].get();
    const Resource* backdrop = texture(demo(), "backdrop.png");
    const Resource* emblem = texture(demo(), "emblem.png");
    const MusicPlayer* music = demo().music.get();
    ASSERT_TRUE(backdrop && emblem && music);

    // The same bytes are saved again. The picture therefore has to stay equal to the first one,
    // and only a new object's address shows that the file was read once more.
    saveByRename("tavara/backdrop.png", readText("tavara/backdrop.png"));
    stepUntilTaken(1, false);
    ASSERT_EQ(preview->live.builds(), 2);
    EXPECT_EQ(demo().scenes[0].get(), scene);
    EXPECT_NE(texture(demo(), "backdrop.png"), backdrop) << "read again";
    EXPECT_EQ(texture(demo(), "emblem.png"), emblem);
    EXPECT_EQ(demo().music.get(), music);
    // The backdrop is a new object since this build, so the next comparisons need its new address.
    backdrop = texture(demo(), "backdrop.png");

    saveByRename("tavara/scene.3ds", readText("tavara/scene.3ds"));
    stepUntilTaken(2, false);
    ASSERT_EQ(preview->live.builds(), 3);
    EXPECT_NE(demo().scenes[0].get(), scene) << "read again";
    EXPECT_EQ(texture(demo(), "backdrop.png"), backdrop);
    EXPECT_EQ(texture(demo(), "emblem.png"), emblem);
    EXPECT_EQ(demo().music.get(), music);

    saveByRename("tavara/tune.mod", readText("tavara/tune.mod"));
    stepUntilTaken(3, false);
    ASSERT_EQ(preview->live.builds(), 4);
    EXPECT_EQ(texture(demo(), "backdrop.png"), backdrop);
    ASSERT_TRUE(demo().music);
    // The position is in bytes: 4 for each frame of two 16-bit channels, 44100 frames a second.
    // The tune loops, so 14 s is compared with what is left of it after whole passes.
    const double length = audio::lengthSeconds(demo().music->module);
    EXPECT_NEAR(static_cast<double>(audio::position(demo().music->module)) / (4.0 * 44100),
                std::fmod(14.0, length), 1e-4)
        << "the new music at the same time";
    EXPECT_DOUBLE_EQ(preview->transport->time, 14.0);
    preview->step();
    EXPECT_EQ(picture(), before);
}

// A glTF scene reads its buffer beside it: a saved buffer is a changed scene, and the others
// stay.
TEST_F(LiveReload, AGltfSceneIsReadAgainWhenItsBufferChanges) {
    ASSERT_TRUE(makegltf::writeFixture("cameras.gltf", "tavara"));
    // Added before the preview starts, so the first build already holds both scenes and the saved
    // buffer is the only change it sees.
    std::ofstream("script.txt", std::ios::app)
        << "20 9 scene ( name cameras.gltf camera Camera clearzbuffer )\n";
    start(21.0);
    auto demo = [&]() -> Demo& { return preview->live.demo(); };
    // Looks a scene up by name in the current production, and gives null when there is none, which
    // the assertion below catches.
    auto sceneNamed = [&](const std::string& name) -> const Scene* {
        for (const auto& scene : demo().scenes) {
            if (scene->name == name) {
                return scene.get();
            }
        }
        return nullptr;
    };
    const Scene* gltf = sceneNamed("cameras.gltf");
    const Scene* studio = sceneNamed("scene.3ds");
    ASSERT_TRUE(gltf && studio);

    // Only the buffer is saved; cameras.gltf itself stays untouched.
    saveByRename("tavara/cameras.bin", readText("tavara/cameras.bin"));
    stepUntilTaken(1, false);
    ASSERT_EQ(preview->live.builds(), 2);
    EXPECT_NE(sceneNamed("cameras.gltf"), gltf) << "read again";
    EXPECT_EQ(sceneNamed("scene.3ds"), studio);
}

TEST_F(LiveReload, AChangedFileTheProductionDoesNotUseBuildsNothing) {
    start(5.0);
    std::ofstream("tavara/notes.txt") << "not part of it";
    saveByRename("other.txt", "beside the script");
    // A fixed 20 frames, one second of the test's clock. No change is expected, so stepUntilTaken
    // would have nothing to stop at before its limit.
    for (int i = 0; i < 20; ++i) {
        clock += 50.0;
        os::setClock(clock);
        preview->step();
    }
    EXPECT_EQ(preview->live.builds(), 1);
    EXPECT_FALSE(preview->live.failing());
}

// Where the module stands, in seconds.
double musicSeconds(const Demo& demo) {
    // A frame is 4 bytes, one 16-bit sample for each of two channels, so dividing by 4 times the
    // mix rate turns the byte position into seconds.
    return static_cast<double>(audio::position(demo.music->module)) / (4.0 * audio::kMixRate);
}

TEST_F(LiveReload, TheMusicFollowsEveryJumpAndWaitsWhilePaused) {
    start(6.0, false);
    Demo& demo = preview->live.demo();
    ASSERT_TRUE(demo.music);
    ASSERT_NE(demo.music->module, 0u);
    EXPECT_NEAR(musicSeconds(demo), 6.0, 1e-4) << "--at";

    struct Case {
        unsigned key;
        double time;
    };
    // Each key acts on the time the one before it left, so the order matters: from 6.0, right goes
    // to 7, page down to 17, left to 16 and page up back to 6.
    const Case cases[] = {
        {os::kKeyRight, 7.0}, {os::kKeyPageDown, 17.0}, {os::kKeyLeft, 16.0}, {os::kKeyPageUp, 6.0},
        {'2', 10.0},          {os::kKeyHome, 0.0},      {'4', 1.0},           {os::kKeyEnd, 30.0},
    };
    // The tune is shorter than the timeline and loops: later seconds are in a later pass.
    const double length = audio::lengthSeconds(demo.music->module);
    // With a length between 8 and 30 s, the jumps to 6 and 7 s land in the first pass and the one
    // to 30 s in a later one, so both sides of the remainder below are tried.
    ASSERT_GT(length, 8.0);
    ASSERT_LT(length, 30.0);
    for (const Case& c : cases) {
        preview->takeKey(c.key);
        EXPECT_DOUBLE_EQ(preview->transport->time, c.time) << c.key;
        EXPECT_NEAR(musicSeconds(demo), std::fmod(c.time, length), 1e-4) << c.key;
    }
    // At the end the preview waits, and the music with it.
    std::vector<std::int16_t> block(2 * 4410);
    const double atEnd = musicSeconds(demo);
    // Sound is pulled by hand here: 4410 frames are a tenth of a second at 44100 a second. Music
    // that waits keeps its position although a block was mixed.
    audio::mix(block.data(), 4410);
    EXPECT_NEAR(musicSeconds(demo), atEnd, 1e-9);

    preview->takeKey(os::kKeySpace);  // from the end, play begins at the start
    EXPECT_DOUBLE_EQ(preview->transport->time, 0.0);
    audio::mix(block.data(), 4410);
    // The jump to the start put the music at 0, so one block of 4410 frames brings it to 0.1 s.
    EXPECT_NEAR(musicSeconds(demo), 0.1, 1e-4) << "playing";

    preview->takeKey(os::kKeyBracketRight);  // twice the speed: the music waits
    EXPECT_DOUBLE_EQ(preview->transport->speed, 2.0);
    const double fast = musicSeconds(demo);
    audio::mix(block.data(), 4410);
    EXPECT_NEAR(musicSeconds(demo), fast, 1e-9);
    // Back at normal speed the music runs again, so the next block must carry it about 0.1 s past
    // where it waited.
    preview->takeKey(os::kKeyBracketLeft);
    audio::mix(block.data(), 4410);
    EXPECT_GT(musicSeconds(demo), fast + 0.09);
}

}  // namespace
