/*
 * Binds the native functions the page uses for students' material files. Each handler asks the
 * store for its materials root at every call and passes the work to the materials functions or to
 * the launcher. File contents travel between the page and the program as base64 text. Saving and
 * reading may run on any thread; the other functions run on the window's thread.
 */
#include "host/core/bridge/native_materials.hpp"

#include "common/hash.hpp"
#include "host/core/store/material_kinds.hpp"
#include "host/core/store/materials.hpp"

namespace uk {

using nlohmann::json;

namespace {

using T = ParamType;

// Base64 of the largest file accepted; a longer text is refused before it is decoded.
constexpr std::size_t maxSaveText = (maxMaterialSaveBytes + 2) / 3 * 4;



// The arguments are two texts passed on to saveMaterial and then the file as base64; the answer is
// the text saveMaterial returns.
Result<json> save(const MaterialServices& s, const Args& a) {
    // Base64 needs four letters for every three bytes, rounded up: a limit of 10 bytes would allow
    // (10+2)/3*4 = 16 letters.
    if (textArg(a, 2).size() > maxSaveText) return fail("файл слишком большой");
    const auto bytes = decodeBase64(textArg(a, 2));
    if (!bytes) return fail("файл не прочитался");
    auto rel = saveMaterial(s.store.MatRoot(), textArg(a, 0), textArg(a, 1), *bytes);
    if (!rel) return rel.error();
    return json(rel.value());
}

// Files come from students: only the listed document, picture, audio and video kinds go to a
// program; any other file is shown in its folder instead of being run.
Result<json> open(const MaterialServices& s, const Args& a) {
    // A name that materialPath cannot resolve gives materialPath's error.
    auto path = materialPath(s.store.MatRoot(), textArg(a, 0));
    if (!path) return path.error();
    std::error_code ec;
    // A missing path, a folder and a failed check all give the same "not found" error, because
    // is_regular_file answers false in each case.
    if (!fs::is_regular_file(path.value(), ec)) return fail("файл не найден — возможно, его переместили или удалили");
    if (openableMaterialFile(path.value())) return orNull(s.launcher.openFile(path.value()));
    return orNull(s.launcher.showInFolder(path.value()));
}

Result<json> openFolder(const MaterialServices& s, const Args& a) {
    // The single argument is passed to studentFolder under the current root.
    auto folder = studentFolder(s.store.MatRoot(), textArg(a, 0));
    if (!folder) return folder.error();
    return orNull(s.launcher.openFolder(folder.value()));
}

Result<json> read(const MaterialServices& s, const Args& a) {
    auto bytes = readMaterial(s.store.MatRoot(), textArg(a, 0));
    if (!bytes) return bytes.error();
    // The bytes go to the page as base64 text, the reverse of what save accepts.
    return json(encodeBase64(bytes.value()));
}

}  // namespace

Status bindMaterialNatives(Dispatcher& bridge, const MaterialServices& s) {
    struct Row {
        const char* name;
        std::vector<ParamType> params;
        Handler handler;
        Runs runs = Runs::OnWindowThread;
    };
    const Row rows[] = {
        {"nativeSaveMaterial", {T::Text, T::Text, T::Text}, [s](const Args& a) { return save(s, a); }, Runs::OnAnyThread},
        {"nativeOpenMaterial", {T::Text}, [s](const Args& a) { return open(s, a); }},
        {"nativeDeleteMaterial", {T::Text},
         [s](const Args& a) { return orNull(deleteMaterial(s.store.MatRoot(), textArg(a, 0))); }},
        {"nativeOpenMaterialsFolder", {T::Text}, [s](const Args& a) { return openFolder(s, a); }},
        {"nativeReadMaterial", {T::Text}, [s](const Args& a) { return read(s, a); }, Runs::OnAnyThread},
    };
    for (const auto& row : rows)
        if (auto err = bridge.bind(row.name, row.params, row.handler, row.runs)) return err;
    return ok();
}

}  // namespace uk
