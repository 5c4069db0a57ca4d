// Builds the authored content into bundles, the manifest and the CRC list.
//
//   bundler bundle <name> <source folder> <output folder>
//       every file under the source folder becomes one asset of bundle <name>, written to
//       <output folder>/<name>. Asset names are file names without their extension; the extension
//       gives the kind: .csv/.txt text (tables of "res/texts" are checked against their readers),
//       .json template, .scene.json scene, .png texture (a sprite in "res/textures"), .glb model
//       (glTF 2.0 binary), .wav sound. A file "assets.txt" lists generated placeholders instead,
//       one "<kind> <name>" a line (kinds sprite, texture, audio) or
//       "font <name> <font file>".
//       A scene whose objects carry NavWalkable also gets its baked navigation mesh, asset
//       "<scene>_NavMesh". `--also <folder>` adds the files of further folders (generated models).
//       `--required <list>` names a file of template names, one a line ('#' starts a comment): each
//       must be a template of the bundle, so a template the game asks for by name cannot go missing.
//   bundler hero <move set> <output folder>
//       compiles content/heroes/<UnitName>.json (on the base it extends) into bundle
//       "hero/<unitname in lower case>": the controller, asset <UnitName>, and each of its clips,
//       asset <clip name>, in their stored forms.
//   bundler index <output folder> <name>...
//       writes the manifest and the CRC list of the named bundles.
//   bundler resource <localization table> <output file>
//       checks the localization table and installs it as a built-in resource.
//
// Exits 1 with a message naming the file (and row or path) at the first problem.
#include "Placeholders.h"

#include "framework/assets/HeroMoveSets.h"
#include "framework/core/CommandLine.h"
#include "framework/core/UnitName.h"
#include "framework/data/TableCatalog.h"
#include "framework/data/TextTable.h"
#include "platform/anim/MoveSet.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/SceneNavMesh.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/Model.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::assets::AssetEntry;
using platform::assets::AssetKind;

namespace {

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes = platform::files::readBytes(path);
    if (!bytes) throw BuildError(path.string() + ": cannot read");
    return std::move(*bytes);
}

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Reads the template or scene the way the game will, so an unknown component type or field, a bad
// value or a dangling reference fails the build. Other templates are looked up beside it. A scene
// comes back as its inert tree.
std::unique_ptr<platform::Template> readJson(const fs::path& file, const std::string& text, bool scene) {
    const fs::path folder = file.parent_path();
    const platform::assets::TemplateLookup lookup = [&folder](std::string_view name) -> std::optional<std::string> {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() == std::string(name) + ".json")
                return asText(readFile(entry.path()));
        return std::nullopt;
    };
    try {
        if (scene) return platform::assets::readSceneTree(text, file.string(), lookup);
        return platform::assets::readTemplate(text, file.string(), lookup);
    } catch (const platform::assets::ReadError& e) {
        throw BuildError(e.what());
    }
}

// The scene's walkable ground baked into the stored mesh, or nothing when no object is walkable.
std::optional<AssetEntry> bakeScene(const fs::path& file, const std::string& sceneName, const platform::Template& tree) {
    platform::nav::Geometry geometry;
    try {
        geometry = platform::assets::walkableGeometry(tree, file.string());
    } catch (const platform::assets::ReadError& e) {
        throw BuildError(e.what());
    }
    if (geometry.boxes.empty() && geometry.planes.empty()) return std::nullopt;
    platform::LogCapture log(true);
    std::optional<std::vector<std::uint8_t>> mesh = platform::nav::bakeNavMesh(geometry);
    if (!mesh) {
        const std::vector<std::string> why = log.lines();
        throw BuildError(file.string() + ": the walkable ground gives no navigation mesh" +
                         (why.empty() ? std::string() : " (" + why.back() + ")"));
    }
    return AssetEntry{platform::assets::navMeshAssetName(sceneName), AssetKind::NavMesh, std::move(*mesh)};
}

void addPlaceholders(const fs::path& list, std::vector<AssetEntry>& assets) {
    std::istringstream lines(asText(readFile(list)));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, name, source;
        words >> kind >> name >> source;
        const std::string where = list.string() + " line " + std::to_string(number);
        if (name.empty()) throw BuildError(where + ": expected \"<kind> <name>\"");
        if (kind == "sprite") assets.push_back({name, AssetKind::Sprite, bundler::placeholderPng(name)});
        else if (kind == "texture") assets.push_back({name, AssetKind::Texture, bundler::placeholderPng(name)});
        else if (kind == "audio") assets.push_back({name, AssetKind::Audio, bundler::placeholderWav()});
        else if (kind == "font") {
            if (source.empty()) throw BuildError(where + ": a font names its file");
            assets.push_back({name, AssetKind::Font, readFile(source)});
        } else throw BuildError(where + ": unknown placeholder kind \"" + kind + "\"");
    }
}

void addFile(const std::string& bundle, const fs::path& file, std::vector<AssetEntry>& assets) {
    const std::string fileName = file.filename().string();
    if (fileName == "assets.txt") return addPlaceholders(file, assets);
    std::vector<std::uint8_t> bytes = readFile(file);
    const std::string ext = file.extension().string();
    std::string name = file.stem().string();
    if (ext == ".csv" || ext == ".txt") {
        if (bundle == "res/texts") {
            try {
                tables::validateTable(name, asText(bytes));
            } catch (const tables::TableError& e) {
                throw BuildError(file.string() + ": " + e.what());
            }
        }
        assets.push_back({name, AssetKind::Text, std::move(bytes)});
    } else if (ext == ".json") {
        const bool scene = name.ends_with(".scene");
        const std::unique_ptr<platform::Template> tree = readJson(file, asText(bytes), scene);
        if (scene) name.resize(name.size() - 6);
        assets.push_back({name, scene ? AssetKind::Scene : AssetKind::Template, std::move(bytes)});
        if (scene)
            if (std::optional<AssetEntry> mesh = bakeScene(file, name, *tree)) assets.push_back(std::move(*mesh));
    } else if (ext == ".png") {
        // The interface's images are sprites; elsewhere (models' palettes) plain textures.
        const AssetKind kind = bundle == "res/textures" ? AssetKind::Sprite : AssetKind::Texture;
        assets.push_back({name, kind, std::move(bytes)});
    } else if (ext == ".glb") {
        platform::LogCapture log(true);
        if (!platform::render::Model::readGlb(bytes, name)) {
            const std::vector<std::string> why = log.lines();
            throw BuildError(file.string() + ": " + (why.empty() ? std::string("not a glTF binary") : why.back()));
        }
        assets.push_back({name, AssetKind::Model, std::move(bytes)});
    } else if (ext == ".wav") {
        assets.push_back({name, AssetKind::Audio, std::move(bytes)});
    } else if (fileName != "README.md") {
        throw BuildError(file.string() + ": no asset kind for this extension");
    }
}

void writeBundle(const std::string& name, const fs::path& source, const std::vector<AssetEntry>& assets,
                 const fs::path& out) {
    std::map<std::string, std::string> seen;
    for (const AssetEntry& a : assets)
        if (!seen.emplace(a.name, std::string(assetKindName(a.kind))).second)
            throw BuildError(source.string() + ": two assets named \"" + a.name + "\"");
    const std::vector<std::uint8_t> bytes = platform::assets::writeBundle(assets);
    if (!platform::files::writeAtomically(out / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        throw BuildError((out / name).string() + ": cannot write");
}

// Every template the list names must be among the bundle's templates.
void checkRequired(const std::string& bundle, const fs::path& list, const std::vector<AssetEntry>& assets) {
    std::istringstream lines(asText(readFile(list)));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string wanted, extra;
        if (!(words >> wanted)) continue;
        const std::string where = list.string() + " line " + std::to_string(number);
        if (words >> extra) throw BuildError(where + ": one template name a line");
        const bool found = std::any_of(assets.begin(), assets.end(), [&](const AssetEntry& a) {
            return a.kind == AssetKind::Template && a.name == wanted;
        });
        if (!found) throw BuildError(where + ": the template \"" + wanted + "\" is not in " + bundle);
    }
}

void buildBundle(const std::string& name, const fs::path& source, const std::vector<fs::path>& also,
                 const std::optional<fs::path>& required, const fs::path& out) {
    std::vector<fs::path> files;
    for (const fs::path& folder : also)
        if (!fs::is_directory(folder)) throw BuildError(folder.string() + ": no such folder");
    std::vector<fs::path> folders{source};
    folders.insert(folders.end(), also.begin(), also.end());
    for (const fs::path& folder : folders)
        if (fs::exists(folder))
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same content gives the same bytes
    std::vector<AssetEntry> assets;
    for (const fs::path& file : files) addFile(name, file, assets);
    if (required) checkRequired(name, *required, assets);
    writeBundle(name, source, assets, out);
}

// The hero's bundle: its compiled controller and, as assets of their own, its clips.
void buildHero(const fs::path& moveSet, const fs::path& out) {
    const std::string unit = moveSet.stem().string();
    const std::optional<UnitName> hero = parseUnitName(unit);
    if (!hero || heroBundlePath(*hero).empty())
        throw BuildError(moveSet.string() + ": the file name is no hero's UnitName");
    platform::LogCapture log(true);
    const std::optional<platform::anim::AnimatorController> controller = platform::anim::compileMoveSetFile(moveSet);
    if (!controller) {
        const std::vector<std::string> why = log.lines();
        throw BuildError(moveSet.string() + ": " + (why.empty() ? std::string("not compiled") : why.back()));
    }
    if (controller->name != unit)
        throw BuildError(moveSet.string() + ": \"unit\" is \"" + controller->name + "\", not the file's name");
    std::vector<AssetEntry> assets;
    assets.push_back({unit, AssetKind::AnimationController, bytesOf(platform::anim::writeController(*controller))});
    for (const platform::anim::AnimationClip& clip : controller->clips)
        assets.push_back({clip.name, AssetKind::Clip, bytesOf(platform::anim::writeClip(clip))});
    writeBundle(heroBundlePath(*hero), moveSet, assets, out);
}

void writeIndex(const fs::path& out, const std::vector<std::string>& names) {
    platform::assets::BundleManifest manifest;
    platform::assets::CrcList crcs;
    for (const std::string& name : names) {
        const std::vector<std::uint8_t> bytes = readFile(out / name);
        const auto contents = platform::assets::readBundle(bytes, (out / name).string());
        if (!contents) throw BuildError((out / name).string() + ": not a bundle");
        manifest.hashes[name] = platform::assets::Hash128::of(bytes);
        crcs.crcs[name] = contents->crc;
    }
    if (!platform::files::writeAtomically(out / platform::assets::manifestFileName, manifest.serialize()) ||
        !platform::files::writeAtomically(out / platform::assets::crcListFileName, crcs.serialize()))
        throw BuildError(out.string() + ": cannot write the manifest");
}

void installResource(const fs::path& table, const fs::path& out) {
    const std::string text = asText(readFile(table));
    try {
        tables::validateLocalization(text);
    } catch (const tables::TableError& e) {
        throw BuildError(table.string() + ": " + e.what());
    }
    if (!platform::files::writeAtomically(out, text)) throw BuildError(out.string() + ": cannot write");
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"bundler: builds the authored content into bundles, the manifest and the CRC list"};
    app.require_subcommand(1);
    std::string name;
    fs::path source, out, moveSet, table;
    std::vector<std::string> names;
    std::vector<fs::path> also;
    std::optional<fs::path> required;
    CLI::App* bundle = app.add_subcommand("bundle", "every file under SOURCE becomes one asset of bundle NAME, in OUT");
    bundle->add_option("name", name, "the bundle's name")->required();
    bundle->add_option("source", source, "the source folder")->required();
    bundle->add_option("out", out, "the output folder")->required();
    bundle->add_option("--also", also, "further source folders (generated files)");
    bundle->add_option("--required", required, "a file of template names the bundle must hold, one a line");
    CLI::App* hero = app.add_subcommand("hero", "compiles a hero's move set into its bundle, in OUT");
    hero->add_option("move-set", moveSet, "content/heroes/<UnitName>.json")->required();
    hero->add_option("out", out, "the output folder")->required();
    CLI::App* index = app.add_subcommand("index", "writes the manifest and the CRC list of the named bundles");
    index->add_option("out", out, "the output folder")->required();
    index->add_option("names", names, "the bundles");
    CLI::App* resource = app.add_subcommand("resource", "checks the localization table and installs it");
    resource->add_option("table", table, "the localization table")->required();
    resource->add_option("out", out, "the output file")->required();
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;

    platform::assets::registerEngineComponents();
    try {
        if (*bundle) buildBundle(name, source, also, required, out);
        else if (*hero) buildHero(moveSet, out);
        else if (*index) writeIndex(out, names);
        else if (*resource) installResource(table, out);
    } catch (const BuildError& e) {
        std::cerr << "bundler: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
