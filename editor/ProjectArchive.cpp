/*
 * Writes and reads a zip archive whose index.json names each entry's role. On writing, entries
 * without data are dropped first, and the index built from the rest goes in ahead of them. On
 * reading, ReadManifest turns the index into rows, which the role checks and lookups then work on
 * without the archive. Optional entries of unknown role can be collected together with their rows,
 * so that a later BuildArchive can write them back.
 */
#include "editor/ProjectArchive.h"

#include <new>
#include <optional>

#include "editor/ProjectBounds.h"
#include "editor/ProjectContainer.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"

namespace ProjectFile {
namespace {

constexpr const char* kManifestName = "index.json";
// This list decides two things at once: a required entry of a role missing here makes
// CheckRequiredRoles refuse the project, and an entry of a role listed here is left out by
// CollectForeignEntries, so its own code must save it.
constexpr const char* kKnownRoles[] = {"index", "thumbnail", "base-image", "project"};

Json::Value ManifestRow(const std::string& name, const std::string& role, const std::string& mediaType,
                        bool required, bool compressed, const std::string& description) {
    Json::Value row(Json::objectValue);
    row["name"] = name;
    row["role"] = role;
    row["media_type"] = mediaType;
    row["required"] = required;
    row["compression"] = compressed ? "deflate" : "store";
    row["description"] = description;
    return row;
}

// Strings as they are, numbers and booleans as their JSON text, anything else empty.
std::string TextOf(const Json::Value& value) {
    return value.isString() || value.isNumeric() || value.isBool() ? value.asString() : std::string();
}

// A string such as "true" does not count as required; the number 1 does.
bool IsRequired(const Json::Value& value) {
    return (value.isBool() && value.asBool()) || (value.isNumeric() && value.asDouble() != 0.0);
}

bool IsSeparator(char unit) { return unit == '/' || unit == '\\'; }

// Matches ExtractEntry, which reports an entry of zero bytes as a failure.
bool HasData(const ArchiveEntry& entry) {
    return !entry.name.empty() && entry.data && entry.size > 0;
}

}  // namespace

std::string BuildManifest(const std::vector<const ArchiveEntry*>& entries) {
    Json::Value root(Json::objectValue);
    root["format"] = "qelix-zip";
    root["version"] = 1;
    Json::Value& rows = root["entries"] = Json::Value(Json::arrayValue);
    rows.append(ManifestRow(kManifestName, "index", "application/json", false, true,
                            "this manifest: name, role and required flag of every entry"));
    for (const ArchiveEntry* entry : entries) {
        // A row carried by the entry is written as it stands, so fields this code does not know
        // survive; the entry's own role, type and description are then not used.
        rows.append(entry->manifestRow ? *entry->manifestRow
                                       : ManifestRow(entry->name, entry->role, entry->mediaType, entry->required,
                                                     entry->compressed, entry->description));
    }
    return Json::FastWriter().write(root);
}

bool BuildArchive(const std::vector<ArchiveEntry>& entries, Zip::DosDateTime when, std::vector<uint8_t>& archive,
                  std::string& error) {
    // Cleared first, so that every failure below leaves the caller an empty archive.
    archive.clear();
    std::vector<const ArchiveEntry*> kept;
    size_t expectedBytes = 4096;
    for (const ArchiveEntry& entry : entries) {
        if (!HasData(entry)) continue;
        kept.push_back(&entry);
        expectedBytes += entry.size;
    }
    // Built from `kept`, not `entries`, so the index never names an entry that was skipped for
    // lack of data.
    const std::string manifest = BuildManifest(kept);
    // Held in an optional so that the constructor can run inside the try block while the writer
    // lives on after it.
    std::optional<Zip::Writer> started;
    try {
        started.emplace(expectedBytes);
    } catch (const std::bad_alloc&) {
        error = "cannot create archive";
        return false;
    }
    Zip::Writer& writer = *started;
    if (writer.AddEntry(kManifestName, manifest.data(), manifest.size(), Zip::Compression::Deflated, when) !=
        Zip::Status::Ok) {
        error = "cannot add index to archive";
        return false;
    }
    for (const ArchiveEntry* entry : kept) {
        const auto compression = entry->compressed ? Zip::Compression::Deflated : Zip::Compression::Stored;
        if (writer.AddEntry(entry->name, entry->data, entry->size, compression, when) != Zip::Status::Ok) {
            error = "cannot add entry to archive";
            return false;
        }
    }
    if (writer.Finish(archive) != Zip::Status::Ok || archive.empty()) {
        archive.clear();
        error = "cannot finalize archive";
        return false;
    }
    return true;
}

// A missing, oversized or malformed index gives an empty list, not an error; CheckRequiredRoles
// passes such a list and FindRole finds nothing in it. Rows that are no objects or have no name
// are skipped, the others keep their order.
std::vector<ManifestEntry> ReadManifest(Zip::Reader& reader) {
    std::vector<ManifestEntry> manifest;
    std::vector<uint8_t> text;
    if (!ExtractEntry(reader, kManifestName, kMaxJsonEntryBytes, text)) return manifest;
    Json::Value root;
    const char* begin = reinterpret_cast<const char*>(text.data());
    if (!Json::Reader(kMaxProjectValues).parse(begin, begin + text.size(), root) || !root.isObject()) return manifest;
    const Json::Value& rows = root["entries"];
    if (!rows.isArray()) return manifest;
    for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
        const Json::Value& row = rows[i];
        if (!row.isObject()) continue;
        ManifestEntry entry;
        entry.name = TextOf(row["name"]);
        if (entry.name.empty()) continue;
        entry.role = TextOf(row["role"]);
        entry.mediaType = TextOf(row["media_type"]);
        entry.required = IsRequired(row["required"]);
        // The whole row is kept, not just the fields read above, for writing it back later.
        entry.row = row;
        manifest.push_back(std::move(entry));
    }
    return manifest;
}

bool IsKnownRole(const std::string& role) {
    for (const char* known : kKnownRoles) {
        if (role == known) return true;
    }
    return false;
}

// An unknown role is refused only when its row is marked required; the error is worded as a newer
// version's, and optional unknown entries are left to CollectForeignEntries.
bool CheckRequiredRoles(const std::vector<ManifestEntry>& manifest, std::string& error) {
    for (const ManifestEntry& entry : manifest) {
        if (entry.required && !IsKnownRole(entry.role)) {
            error = NewerVersionError("unknown data: " + entry.role + " in " + entry.name);
            return false;
        }
    }
    return true;
}

// The first of several rows with the same role wins. The pointer goes into `manifest`, so it is
// valid only while that vector lives unchanged.
const ManifestEntry* FindRole(const std::vector<ManifestEntry>& manifest, const char* role) {
    for (const ManifestEntry& entry : manifest) {
        if (entry.role == role) return &entry;
    }
    return nullptr;
}

// True only when at least one byte came out. `compressed` may be null; otherwise it is set before
// the data is extracted, so it can be changed even when the result is false.
bool ExtractEntry(Zip::Reader& reader, const std::string& name, size_t limit, std::vector<uint8_t>& data,
                  bool* compressed) {
    data.clear();
    if (reader.Locate(name, Zip::NameMatch::Exact) != Zip::Status::Ok) return false;
    if (compressed) {
        Zip::EntryInfo info;
        if (reader.GetCurrentEntryInfo(info) != Zip::Status::Ok) return false;
        *compressed = info.method != 0;
    }
    return reader.ExtractCurrentEntry(data, limit) == Zip::Status::Ok && !data.empty();
}

bool IsNameInsideArchive(const std::string& name) {
    if (name.empty() || IsSeparator(name.front()) || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    // The name is checked piece by piece: "a/../b" fails at its second piece, while "a..b" is one
    // piece and passes. With `<=` a name ending in a separator gets a last, empty piece, which is
    // harmless.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// `limit` bounds all the collected data together, not each entry. Entries that cannot be extracted
// within what is left are skipped without an error, and later ones are still tried.
std::vector<ForeignEntry> CollectForeignEntries(Zip::Reader& reader, const std::vector<ManifestEntry>& manifest,
                                                size_t limit) {
    std::vector<ForeignEntry> foreign;
    size_t budget = limit;
    for (const ManifestEntry& entry : manifest) {
        if (IsKnownRole(entry.role) || !IsNameInsideArchive(entry.name)) continue;
        ForeignEntry kept;
        if (!ExtractEntry(reader, entry.name, budget, kept.data, &kept.compressed)) continue;
        // With a limit of 100, an entry of 60 bytes leaves 40 for the next. The unsigned
        // subtraction relies on ExtractEntry giving no more than the budget it was passed.
        budget -= kept.data.size();
        kept.name = entry.name;
        kept.manifestRow = entry.row;
        foreign.push_back(std::move(kept));
    }
    return foreign;
}

}  // namespace ProjectFile
