/*
 * Maps each result code to a constant text with one switch; the strings are literals, so callers
 * never free them.
 */
#include "libs/zip/ZipStatus.h"

namespace Zip {

const char* StatusText(Status status) {
    switch (status) {
        case Status::Ok: return "ok";
        case Status::EndOfList: return "no further entry";
        case Status::NotFound: return "no entry of that name";
        case Status::BadArgument: return "bad argument";
        case Status::ReadFailed: return "cannot read archive";
        case Status::NotAnArchive: return "not a zip archive";
        case Status::BadArchive: return "broken zip directory";
        case Status::BadLocalHeader: return "inconsistent local header";
        case Status::BadExtraData: return "bad local extra data";
        case Status::Unsupported: return "unsupported zip feature";
        case Status::WrongPassword: return "wrong password";
        case Status::DataError: return "damaged entry data";
        case Status::CrcMismatch: return "crc mismatch";
        case Status::TooLarge: return "too large";
    }
    // Reached only by a value outside the enumeration, such as a cast integer. With no default
    // label, compilers can warn when a new code has no text.
    return "unknown zip status";
}

}  // namespace Zip
