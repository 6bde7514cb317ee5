/*
 * Turns a typed name into UTF-8 with one conversion call.
 */
#include "files/host_path.h"

#include "text/cp437.h"

namespace tarn {

std::string hostPathFromTyped(std::string_view typed) { return utf8FromCp437(typed); }

}  // namespace tarn
