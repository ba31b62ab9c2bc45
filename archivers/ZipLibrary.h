#pragma once

#include <zip.h>

#include <cstdint>
#include <initializer_list>

namespace archivers {

// libzip, loaded when an update first rewrites an archive. Most updates append, and loading
// libzip with what it needs (libcrypto above all) at every start took 2 ms of an add's 6.
// The members are libzip's functions of the same names.
struct ZipLibrary {
    decltype(&::zip_close) close;
    decltype(&::zip_delete) remove;
    decltype(&::zip_discard) discard;
    decltype(&::zip_error_code_system) errorCodeSystem;
    decltype(&::zip_error_code_zip) errorCodeZip;
    decltype(&::zip_error_fini) errorFini;
    decltype(&::zip_error_init) errorInit;
    decltype(&::zip_error_set) errorSet;
    decltype(&::zip_error_system_type) errorSystemType;
    decltype(&::zip_error_to_data) errorToData;
    decltype(&::zip_file_add) fileAdd;
    decltype(&::zip_file_replace) fileReplace;
    decltype(&::zip_get_error) getError;
    decltype(&::zip_open_from_source) openFromSource;
    decltype(&::zip_set_file_compression) setFileCompression;
    decltype(&::zip_source_free) sourceFree;
    decltype(&::zip_source_function) sourceFunction;
    decltype(&::zip_source_function_create) sourceFunctionCreate;
    decltype(&::zip_source_seek_compute_offset) sourceSeekComputeOffset;
    decltype(&::zip_stat_init) statInit;
};

// The library, loaded on first use; throws DosError ("File not found") when it cannot be.
[[nodiscard]] const ZipLibrary& zipLibrary();

// The commands a source supports, as libzip's bitmap of them.
[[nodiscard]] constexpr zip_int64_t commandBitmap(
    std::initializer_list<zip_source_cmd_t> commands) {
    zip_int64_t bitmap = 0;
    for (const zip_source_cmd_t command : commands) {
        bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    }
    return bitmap;
}

// The arguments of a source command, or null (error set) when libzip passed too few bytes.
template <class Arguments>
[[nodiscard]] Arguments* sourceArguments(void* data, zip_uint64_t length, zip_error_t* error) {
    if (length < sizeof(Arguments)) {
        zipLibrary().errorSet(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    return static_cast<Arguments*>(data);
}

}  // namespace archivers
