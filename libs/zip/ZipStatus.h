#pragma once
// Result codes shared by the archive reader and writer.

namespace Zip {

enum class Status {
    Ok = 0,
    EndOfList,       // no further entry (after the last one, or in an empty archive)
    NotFound,        // no entry of that name
    BadArgument,     // no archive open, no current entry, empty or duplicate name, ...
    ReadFailed,      // the input could not be read or positioned
    NotAnArchive,    // no end-of-directory record
    BadArchive,      // the directory records are inconsistent with each other or with the data
    BadLocalHeader,  // an entry's local header disagrees with its directory record
    BadExtraData,    // an entry's local extra data lies outside the archive
    Unsupported,     // compression method, encryption kind or multi-volume archive not handled
    WrongPassword,   // encrypted entry opened without password or with a wrong one
    DataError,       // damaged compressed data, or data that disagrees with the recorded sizes
    CrcMismatch,     // the entry's data does not match its CRC-32
    TooLarge,        // beyond the caller's limit or what the format can hold
};

// A short English text for logs and error messages ("wrong password").
const char* StatusText(Status status);

}  // namespace Zip
