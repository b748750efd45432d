// The 3DS files other people made (../shared/corpus/3ds): each loads with the counts its index
// gives, evaluates to finite matrices and draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/null_device.h"
#include "platform/gfx/recording_device.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// NUPPELIKO_CORPUS is a string macro that must be defined when this is compiled. INDEX.tsv lies
// directly in this folder, and the paths in its rows are relative to it.
const fs::path kCorpus = fs::path(NUPPELIKO_CORPUS) / "3ds";

// One line of INDEX.tsv. Cells are looked up by column name through the shared header, so the
// tests do not depend on the order of the columns, except that the file's path comes first.
struct Row {
    std::string file;
    std::vector<std::string> fields;
    // Throws when the cell does not start with a number, so it is only for columns of counts.
    int number(const std::string& column) const { return std::stoi(field(column)); }
    const std::string& field(const std::string& column) const;
    // Files that do not start with the main chunk are refused.
    bool isScene() const { return field("first_chunk") == "0x4D4D"; }
    // Points at the fixture's header and is not owned. It is null until the end of SetUp, and
    // field() must not be called before then.
    const std::vector<std::string>* header = nullptr;
};

// Throws for an unknown column, and also when the line has fewer cells than the header, rather
// than giving an empty value.
const std::string& Row::field(const std::string& column) const {
    for (size_t i = 0; i < header->size(); ++i) {
        if ((*header)[i] == column) {
            return fields.at(i);
        }
    }
    throw std::runtime_error("no column " + column);
}

// Empty parts between separators are kept, but one at the very end is lost: "a||b" gives three
// parts, "a|" gives one and an empty line none.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// SetUp reads the whole index into rows, and each test walks them all, with SCOPED_TRACE naming
// the file of a failure. When the index is absent the tests are skipped, not failed.
class Corpus : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kCorpus / "INDEX.tsv")) {
            GTEST_SKIP() << "no corpus at " << kCorpus
                         << " (../shared/corpus is not beside the clone)";
        }
        testing_support::startHeadlessPlatform();
        std::ifstream index(kCorpus / "INDEX.tsv");
        std::string line;
        // The first line holds the column names, not a file.
        std::getline(index, line);
        header = split(line, '\t');
        while (std::getline(index, line)) {
            Row row;
            row.fields = split(line, '\t');
            // at() throws on a blank line, which has no cells.
            row.file = row.fields.at(0);
            rows.push_back(row);
        }
        for (Row& row : rows) {
            row.header = &header;
        }
    }

    std::vector<std::string> header;
    std::vector<Row> rows;
};

// Counts the roots and everything below them with a stack of its own instead of recursion. A node
// is counted when it is taken off, so the result is right only if each node has one parent and
// there are no cycles.
size_t treeSize(const SceneContent& content) {
    size_t count = 0;
    std::vector<const SceneNode*> pending(content.nodes.begin(), content.nodes.end());
    while (!pending.empty()) {
        const SceneNode* node = pending.back();
        pending.pop_back();
        ++count;
        pending.insert(pending.end(), node->children.begin(), node->children.end());
    }
    return count;
}

// False for a NaN as well as for an infinity in any element.
bool finite(const Matrix& m) {
    for (const auto& row : m.m) {
        for (float value : row) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(Corpus, OnlyTexturesThatAreReallyAbsentAreReported) {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    gfx::NullDevice device(mode);
    ResourceCache textures;  // one for every file, after the device so that it goes first
    textures.setDevice(&device);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path path = kCorpus / row.file;
        const std::string folder = path.parent_path().string() + "/";
        std::vector<std::string> absent;
        // The cell lists the maps as name=state, separated by '|'. With "wood.tga=missing" the
        // folder plus "wood.tga" goes into absent; entries in another state, or without '=', are
        // passed over.
        for (const std::string& entry : split(row.field("maps_present"), '|')) {
            const auto equals = entry.find('=');
            if (equals != std::string::npos && entry.compare(equals + 1, 7, "missing") == 0) {
                absent.push_back(folder + entry.substr(0, equals));
            }
        }
        textures.setPrefix(folder);
        testing_support::MessageBoxCapture boxes;
        Scene scene;
        scene.setFolder(folder);
        const bool loaded = scene.load(path.filename().string(), textures);
        if (!row.isScene()) {
            EXPECT_FALSE(loaded);
            // A file refused for its first chunk gives the same message as one that cannot be
            // found.
            EXPECT_EQ(boxes.texts(),
                      std::vector<std::string>{"3DS file " + path.string() + " not found!"});
            continue;
        }
        EXPECT_EQ(loaded, absent.empty());
        if (absent.empty()) {
            EXPECT_TRUE(boxes.texts().empty());
            continue;
        }
        // The load stops at the first absent image, with the cache's message.
        ASSERT_EQ(boxes.texts().size(), 1u);
        const std::string text = boxes.texts()[0];
        // Which absent image the load meets first is not in the index, so any of them will do, as
        // a texture or as an alpha map.
        const bool named = std::any_of(absent.begin(), absent.end(), [&](const std::string& p) {
            return text == "Could not found texturemap: " + p ||
                   text == "Could not found alphamap: " + p;
        });
        EXPECT_TRUE(named) << text;
    }
}

TEST_F(Corpus, EveryFileLoadsEvaluatesAndDraws) {
    // An index without rows would otherwise pass, as the loop would check nothing.
    ASSERT_FALSE(rows.empty());
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    gfx::RecordingDevice device(mode);
    ResourceCache textures;  // one for every file, after the device so that it goes first
    textures.setDevice(&device);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path path = kCorpus / row.file;
        textures.setPrefix(path.parent_path().string() + "/");
        testing_support::MessageBoxCapture boxes;
        Scene scene;
        scene.setFolder(path.parent_path().string() + "/");
        // Set before the load, so that files with absent images load too and the counts of every
        // scene can be compared. The other test leaves it alone and expects those loads to fail.
        scene.content.ignoreMissingTextures = true;
        if (!row.isScene()) {
            EXPECT_FALSE(scene.load(path.filename().string(), textures));
            continue;
        }
        ASSERT_TRUE(scene.load(path.filename().string(), textures));
        // front() is reached only on failure, when the list has at least one text.
        EXPECT_TRUE(boxes.texts().empty()) << boxes.texts().front();

        const SceneContent& content = scene.content;
        EXPECT_EQ(content.meshes.size(), static_cast<size_t>(row.number("meshes")));
        size_t vertices = 0, faces = 0;
        for (const auto& mesh : content.meshes) {
            vertices += mesh->vertices.size();
            faces += mesh->faces.size();
        }
        EXPECT_EQ(vertices, static_cast<size_t>(row.number("vertices")));
        EXPECT_EQ(faces, static_cast<size_t>(row.number("faces")));
        EXPECT_EQ(content.materials.size(), static_cast<size_t>(row.number("materials")));
        EXPECT_EQ(content.lights.size(), static_cast<size_t>(row.number("lights")));
        EXPECT_EQ(content.cameras.size(), static_cast<size_t>(row.number("cameras")));
        // Every node chunk of the keyframer is one node of the tree (files without node chunks
        // have their objects as roots instead).
        if (row.number("nodes_total") > 0) {
            EXPECT_EQ(treeSize(content), static_cast<size_t>(row.number("nodes_total")));
        }
        const std::string segment = row.field("segment");
        if (segment != "-") {
            // The cell is first-last: "0-30" splits into "0" and "30", and endFrame must be 30. A
            // lone "-" means the index gives no segment.
            EXPECT_EQ(content.endFrame, std::stof(split(segment, '-').at(1)));
        }

        // Comes before the first render, once for the scene; the loop below only moves the time
        // and draws.
        scene.prepare(device);
        for (const auto& camera : content.cameras) {
            EXPECT_TRUE(scene.findCamera(camera->name));
        }
        for (float seconds : {0.0f, 0.7f, 2.5f, 11.0f}) {
            scene.setTime(seconds);
            for (const auto& mesh : content.meshes) {
                EXPECT_TRUE(finite(mesh->transform)) << mesh->name << " at " << seconds;
            }
            for (const auto& camera : content.cameras) {
                EXPECT_TRUE(std::isfinite(camera->fov) && std::isfinite(camera->roll));
            }
            // Forgets the calls of the moment before, so that the count below is of this render
            // alone.
            device.calls.clear();
            scene.render(device);
            size_t drawn = 0;
            for (const auto& material : scene.renderMaterials) {
                for (const DrawBatch& batch : material->batches) {
                    // A batch without faces needs no draw call and is not counted.
                    drawn += batch.faceCount > 0 ? 1 : 0;
                    // A face takes six bytes, three indices of two bytes each, so a buffer of 600
                    // bytes holds 100 faces and no batch may reach past the last. Without a buffer
                    // the limit is 0, and only empty batches pass.
                    EXPECT_LE(batch.firstFace + batch.faceCount,
                              scene.indexBuffer ? scene.indexBuffer->length() / 6 : 0u);
                }
            }
            // At least one call for each batch with faces; more are allowed.
            EXPECT_GE(device.callsStartingWith("drawIndexedPrimitive").size(), drawn);
        }
    }
}

}  // namespace
