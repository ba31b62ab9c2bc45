#pragma once

#include <filesystem>
#include <string_view>

namespace dos {

// Puts bytes in place of a host file as one step: a temporary file beside it, written and
// flushed to the disk, then renamed over it. On any failure the old file is untouched and the
// temporary is gone. Only a regular file is replaced: a symbolic link at the name is never
// followed ("Path/File access error", as a directory), a FIFO or device is "Device
// unavailable". The file keeps its permission bits; a new file gets the usual ones of the umask.
void atomicReplaceHost(const std::filesystem::path& target, std::string_view bytes);

}  // namespace dos
