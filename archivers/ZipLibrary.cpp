/*
 * Opens libzip with dlopen and fills a table of its functions by symbol name. The first call of
 * zipLibrary() pays for the loading, and later calls only return a reference to the finished
 * table. A missing library and a missing symbol both end as DosError FileNotFound, so a table that
 * is handed out holds no null pointer.
 */
#include "archivers/ZipLibrary.h"

#include <dlfcn.h>

#include "ui/dos/DosError.h"

namespace archivers {

namespace {

// Function is deduced from the table member, so the cast yields the type declared for it. dlsym
// checks no types: the name has to be that of the same function.
template <class Function>
void resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr) {
        throw dos::DosError(dos::ErrorCode::FileNotFound);
    }
}

[[nodiscard]] ZipLibrary load() {
    // The library the tools were built against, by its soname.
    void* library = ::dlopen(MORAK_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        throw dos::DosError(dos::ErrorCode::FileNotFound);
    }
    ZipLibrary zip{};
    resolve(library, "zip_close", zip.close);
    resolve(library, "zip_delete", zip.remove);
    resolve(library, "zip_discard", zip.discard);
    resolve(library, "zip_error_code_system", zip.errorCodeSystem);
    resolve(library, "zip_error_code_zip", zip.errorCodeZip);
    resolve(library, "zip_error_fini", zip.errorFini);
    resolve(library, "zip_error_init", zip.errorInit);
    resolve(library, "zip_error_set", zip.errorSet);
    resolve(library, "zip_error_system_type", zip.errorSystemType);
    resolve(library, "zip_error_to_data", zip.errorToData);
    resolve(library, "zip_file_add", zip.fileAdd);
    resolve(library, "zip_file_replace", zip.fileReplace);
    resolve(library, "zip_get_error", zip.getError);
    resolve(library, "zip_open_from_source", zip.openFromSource);
    resolve(library, "zip_set_file_compression", zip.setFileCompression);
    resolve(library, "zip_source_free", zip.sourceFree);
    resolve(library, "zip_source_function", zip.sourceFunction);
    resolve(library, "zip_source_function_create", zip.sourceFunctionCreate);
    resolve(library, "zip_source_seek_compute_offset", zip.sourceSeekComputeOffset);
    resolve(library, "zip_stat_init", zip.statInit);
    return zip;
}

}  // namespace

const ZipLibrary& zipLibrary() {
    // If load() throws, the static stays uninitialised and the next call tries again.
    static const ZipLibrary library = load();
    return library;
}

}  // namespace archivers
