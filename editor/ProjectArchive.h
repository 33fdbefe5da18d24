#pragma once
// The data archive of a project file: a ZIP archive built and read in
// memory whose entries are described by a manifest, "index.json".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libs/json/JsonValue.h"
#include "libs/zip/ZipReader.h"
#include "libs/zip/ZipWriter.h"

// An archive entry of a role this reader does not understand, kept with its
// manifest row so that the next save writes both back unchanged.
struct ForeignEntry {
    std::string name;
    Json::Value manifestRow;
    bool compressed = false;
    std::vector<uint8_t> data;
};

namespace ProjectFile {

// The largest manifest or project text a reader accepts.
constexpr size_t kMaxJsonEntryBytes = 64u << 20;

// One entry for the writer. The texts are narrow; the data is not owned.
struct ArchiveEntry {
    std::string name;
    std::string role;
    std::string mediaType;
    bool required = false;
    bool compressed = false;
    std::string description;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // When set, the manifest gets this row as it is instead of one made from
    // the fields above.
    const Json::Value* manifestRow = nullptr;
};

// The reader's view of one manifest entry; `row` is the object as read.
struct ManifestEntry {
    std::string name;
    std::string role;
    std::string mediaType;
    bool required = false;
    Json::Value row;
};

// "index.json" for the entries that will be archived, in their order.
std::string BuildManifest(const std::vector<const ArchiveEntry*>& entries);

// The manifest first, then every entry that has a name and data, in order.
// On failure `error` holds the reason and `archive` is empty.
bool BuildArchive(const std::vector<ArchiveEntry>& entries, Zip::DosDateTime when, std::vector<uint8_t>& archive,
                  std::string& error);

// The entries of "index.json"; empty without a usable manifest.
std::vector<ManifestEntry> ReadManifest(Zip::Reader& reader);

// False, with the reason in `error`, when a required entry has a role this
// reader does not know.
bool CheckRequiredRoles(const std::vector<ManifestEntry>& manifest, std::string& error);

bool IsKnownRole(const std::string& role);

// The first manifest entry of that role, or null.
const ManifestEntry* FindRole(const std::vector<ManifestEntry>& manifest, const char* role);

// An entry counts as found only when it exists, extracts completely within
// `limit` bytes and holds at least one byte. `compressed` (when given) tells
// whether it was stored deflated.
bool ExtractEntry(Zip::Reader& reader, const std::string& name, size_t limit, std::vector<uint8_t>& data,
                  bool* compressed = nullptr);

// Whether a name, unpacked into a folder, stays inside it: not empty, no
// drive or stream (":"), no leading separator, no ".." between separators
// ("/" or "\\").
bool IsNameInsideArchive(const std::string& name);

// The manifest entries of unknown roles with their data, in manifest order,
// together at most `limit` bytes; a name that climbs out of the archive's
// folder (IsNameInsideArchive) is dropped with its entry.
std::vector<ForeignEntry> CollectForeignEntries(Zip::Reader& reader, const std::vector<ManifestEntry>& manifest,
                                                size_t limit);

}  // namespace ProjectFile
