/*
 * Saves and opens project files, reads their previews, and loads plain images as new projects. A
 * save reads the base bitmap, encodes it, adds a preview and the project text, packs these with
 * the kept foreign entries into an archive, wraps that in the container and replaces the file.
 * Opening runs the path backwards, with cheap checks ahead of the costly decoding, into a document
 * that reaches the caller only when complete. Save, Open and ReadThumbnail turn a failed
 * allocation into an ordinary failure, so the steps beneath them need no handling of their own.
 */
#include "editor/ProjectFile.h"

#include <gdiplus.h>

#include <climits>
#include <cstdio>
#include <new>
#include <set>
#include <utility>

#include "app/shell/BitmapUtils.h"
#include "app/shell/CheckedFileWriter.h"
#include "app/shell/DibImageDecode.h"
#include "app/shell/ErrorText.h"
#include "app/shell/WebPImage.h"
#include "editor/ImageHeaderSize.h"
#include "editor/ProjectBounds.h"
#include "editor/ProjectImage.h"
#include "framework/core/UIFileHandle.h"
#include "libs/json/JsonReader.h"
#include "libs/json/JsonWriter.h"

namespace ProjectFile {
namespace {

// Bounds for files found anywhere (the history reads whatever lies in its
// folders): they admit the longest scrolling capture and every WebP image,
// and keep a crafted file from asking for unbounded memory.
constexpr uint64_t kMaxFileBytes = 1u << 30;
constexpr uint64_t kMaxImagePixelBytes = 1u << 30;
constexpr size_t kMaxThumbnailEntryBytes = 16u << 20;
constexpr uint64_t kMaxThumbnailPixelBytes = 16u << 20;

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes, std::string& error) {
    switch (Wui::ReadFileBytes(path.c_str(), kMaxFileBytes, bytes)) {
    case Wui::UIFileReadResult::Read: return true;
    case Wui::UIFileReadResult::CannotOpen: return Fail(&error, "cannot open file");
    case Wui::UIFileReadResult::Empty: return Fail(&error, "empty file");
    case Wui::UIFileReadResult::TooLarge:
    case Wui::UIFileReadResult::ReadFailed: break;
    }
    return Fail(&error, "cannot read file");
}

std::string FormatCreatedTime(const SYSTEMTIME& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute, time.wSecond);
    return text;
}

// The file is replaced in one step: a failed save leaves the old one.
bool WriteFileAtomically(const std::wstring& path, const std::vector<uint8_t>& bytes, std::string& error,
                         SaveFailure& failure) {
    const FileWriteResult result = WriteWholeFile(path, bytes.data(), bytes.size());
    failure = SaveFailureOf(result);
    switch (result) {
    case FileWriteResult::Written: return true;
    case FileWriteResult::CannotCreate:
    case FileWriteResult::FolderMissing: return Fail(&error, "cannot create file");
    case FileWriteResult::CannotWrite:
    case FileWriteResult::DiskFull: return Fail(&error, "cannot write file");
    case FileWriteResult::CannotReplace: break;
    }
    return Fail(&error, "cannot replace file");
}

struct EncodedImage {
    std::vector<uint8_t> bytes;
    const char* name = "image.webp";
    const char* mediaType = "image/webp";
};

// Lossless WebP, or PNG where WebP cannot hold the image.
bool EncodeBaseImage(HBITMAP base, const PixelBuffer& pixels, EncodedImage& image, std::string& error) {
    WebPEncodeOptions options;
    // Lossless WebP takes quality as the effort spent on compression, so 75 costs no detail, and a
    // low method favours speed over size.
    options.lossless = true;
    options.quality = 75;
    options.method = 1;
    if (EncodeWebPToBuffer(pixels.rgba.data(), pixels.width, pixels.height, pixels.width * 4, options, &image.bytes,
                           &error)) {
        return true;
    }
    // Any WebP failure leads here, for instance a side above the format's 16383 pixels, as in a
    // scrolling capture 20000 pixels high.
    image.name = "image.png";
    image.mediaType = "image/png";
    return EncodePng(base, image.bytes, error);
}

std::vector<uint8_t> PreviewOf(HBITMAP base, HBITMAP annotated, const PixelBuffer& basePixels) {
    std::vector<uint8_t> thumbnail;
    PixelBuffer annotatedPixels;
    std::string ignored;
    // No annotated bitmap, the base itself, or pixels that cannot be read all fall back to a
    // preview of the base. The reason is dropped because a missing preview is no cause to fail the
    // save.
    if (annotated && annotated != base && ReadBitmapPixels(annotated, annotatedPixels, ignored)) {
        thumbnail = MakeThumbnail(annotatedPixels);
    }
    if (thumbnail.empty()) thumbnail = MakeThumbnail(basePixels);
    return thumbnail;
}

// The keys of the project text this version writes; a file's other keys
// are kept in the document and written back as they were.
const char* const kWrittenKeys[] = {"version", "app", "created", "width", "height", "tools"};

Json::Value OtherKeysOf(Json::Value root) {
    for (const char* key : kWrittenKeys) root.removeMember(key);
    return root;
}

std::string ProjectText(const PixelBuffer& pixels, const ProjectDocument& document, const SYSTEMTIME& now) {
    // The kept keys go in first so that the fields below win over any of the same name. The size
    // comes from the pixels just read, not from the document, and "created" becomes the time of
    // this save.
    Json::Value root = document.otherKeys.isObject() ? document.otherKeys : Json::Value(Json::objectValue);
    root["version"] = 1;
    root["app"] = "qelix";
    root["created"] = FormatCreatedTime(now);
    root["width"] = pixels.width;
    root["height"] = pixels.height;
    root["tools"] = document.tools;
    return Json::FastWriter().write(root);
}

ArchiveEntry MakeEntry(const char* name, const char* role, const char* mediaType, bool required, bool compressed,
                       const char* description, const std::vector<uint8_t>& data) {
    ArchiveEntry entry;
    entry.name = name;
    entry.role = role;
    entry.mediaType = mediaType;
    entry.required = required;
    entry.compressed = compressed;
    entry.description = description;
    // Only the address is taken, so the vector has to outlive the entry and stay unchanged until
    // the archive is built.
    entry.data = data.data();
    entry.size = data.size();
    return entry;
}

// A failure before the write leaves `failure` as the caller set it.
bool SaveProject(const std::wstring& path, const ProjectDocument& document, std::string& error, SaveFailure& failure) {
    // What could not be opened again is not written.
    if (const char* bound = ToolsBoundError(document.tools)) {
        // Comparing addresses works because ToolsBoundError returns the shared constants
        // themselves, each an inline variable with one address in the whole program.
        failure = bound == kTooManyShapesError ? SaveFailure::kTooManyShapes : SaveFailure::kTooManyPoints;
        return Fail(&error, bound);
    }
    const HBITMAP base = document.baseImage.Get();
    PixelBuffer pixels;
    if (!ReadBitmapPixels(base, pixels, error, document.baseImageTranslucent)) return false;
    EncodedImage image;
    if (!EncodeBaseImage(base, pixels, image, error)) return false;
    const std::vector<uint8_t> thumbnail = PreviewOf(base, document.preview.Get(), pixels);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string text = ProjectText(pixels, document, now);
    const std::vector<uint8_t> project(text.begin(), text.end());
    pixels = {};

    // The images are already compressed and are stored as they are, while the text is deflated.
    // Only the preview is optional: a reader can do without it, but not without picture and text.
    // If the preview is empty, the archive leaves it out.
    std::vector<ArchiveEntry> entries = {
        MakeEntry("thumb.webp", "thumbnail", "image/webp", false, false,
                  "preview thumbnail, annotations burned in, longest side 320", thumbnail),
        MakeEntry(image.name, "base-image", image.mediaType, true, false,
                  "original screenshot, no annotations burned in", image.bytes),
        MakeEntry("project.json", "project", "application/json", true, true,
                  "project metadata and tool list, coordinates in image pixels", project),
    };
    // Entries kept from the file that was opened follow, unless one of them
    // would take a name this writer has given already.
    std::set<std::string> names = {"index.json"};
    for (const ArchiveEntry& entry : entries) names.insert(entry.name);
    for (const ForeignEntry& foreign : document.foreignEntries) {
        // insert reports false for a taken name: a kept "thumb.webp" gives way to the new preview,
        // and of two kept entries with one name the first stays.
        if (!names.insert(foreign.name).second) continue;
        ArchiveEntry entry;
        entry.name = foreign.name;
        entry.compressed = foreign.compressed;
        entry.data = foreign.data.data();
        entry.size = foreign.data.size();
        // Role, media type and description stay empty since the old row goes into the manifest in
        // their place; it belongs to the document, which outlives this call.
        entry.manifestRow = &foreign.manifestRow;
        entries.push_back(entry);
    }
    std::vector<uint8_t> archive;
    const Zip::DosDateTime when =
        Zip::ToDosDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    if (!BuildArchive(entries, when, archive, error)) return false;
    return WriteFileAtomically(path, BuildContainer(archive, &document.foreignSegments), error, failure);
}

// Texts and numbers read loosely: a number truncated toward zero, a text's
// leading decimal number, true as 1; anything else, or a value beyond int, 0.
int LooseInt(const Json::Value& value) {
    if (value.isNumeric() || value.isBool()) return value.asInt();
    if (!value.isString()) return 0;
    const std::string text = value.asString();
    const bool hasSign = !text.empty() && (text[0] == '-' || text[0] == '+');
    const bool negative = hasSign && text[0] == '-';
    size_t at = hasSign ? 1 : 0;
    int64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        number = number * 10 + (text[at] - '0');
        // Checked after every digit, so the 64-bit sum cannot overflow however long the text is.
        // The limit is 2147483648, one above INT_MAX, because that value is valid with a minus
        // sign; without one the last line turns it into 0. "-7.9" gives -7 and "12px" gives 12.
        if (number > int64_t{INT_MAX} + 1) return 0;
    }
    if (negative) number = -number;
    return number <= INT_MAX ? static_cast<int>(number) : 0;
}

enum class JsonRead { kRead, kBroken, kTooLarge };

JsonRead ParseJson(const std::vector<uint8_t>& bytes, Json::Value& root) {
    const char* text = reinterpret_cast<const char*>(bytes.data());
    Json::Reader reader(kMaxProjectValues);
    if (reader.parse(text, text + bytes.size(), root)) return JsonRead::kRead;
    return reader.exceededMaxValues() ? JsonRead::kTooLarge : JsonRead::kBroken;
}

// The entry of the manifest's role, else the first fixed name that is found.
bool ExtractRole(Zip::Reader& reader, const std::vector<ManifestEntry>& manifest, const char* role,
                 std::initializer_list<const char*> fixedNames, size_t limit, std::vector<uint8_t>& bytes,
                 std::string* mediaType = nullptr) {
    // A listed entry that is missing, empty or over the limit does not end the search; the fixed
    // names still get their turn.
    if (const ManifestEntry* entry = FindRole(manifest, role)) {
        if (ExtractEntry(reader, entry->name, limit, bytes)) {
            if (mediaType) *mediaType = entry->mediaType;
            return true;
        }
    }
    for (const char* name : fixedNames) {
        if (ExtractEntry(reader, name, limit, bytes)) return true;
    }
    return false;
}

bool ExtractProjectText(Zip::Reader& reader, const std::vector<ManifestEntry>& manifest, std::vector<uint8_t>& bytes) {
    return ExtractRole(reader, manifest, "project", {"project.json"}, kMaxJsonEntryBytes, bytes);
}

void TellImageSize(const std::vector<uint8_t>& imageBytes, const Json::Value& tools, const ImageSizeTold& sizeTold) {
    int width = 0;
    int height = 0;
    // Reads only the picture's header, so the size is told before the decoding. Without a
    // listener, or with a header that gives no size, the open simply goes on.
    if (sizeTold && ReadImageSizeFromHeader(imageBytes.data(), imageBytes.size(), &width, &height)) {
        sizeTold(width, height, tools);
    }
}

// Fills project step by step, so after false it may be half filled; Open keeps this from its
// caller by passing on only the error text.
bool ParseArchive(const ByteSpan& payload, uint64_t fileBytes, const std::wstring& path, ProjectDocument& project,
                  const ImageSizeTold& sizeTold) {
    Zip::Reader reader;
    if (reader.OpenMemory(payload.data, payload.size) != Zip::Status::Ok) {
        return Fail(&project.error, "broken qelix file (bad zip segment)");
    }
    if (!EntriesFitFile(reader, fileBytes)) return Fail(&project.error, kTooLargeError);
    const std::vector<ManifestEntry> manifest = ReadManifest(reader);
    if (!CheckRequiredRoles(manifest, project.error)) return false;
    std::vector<uint8_t> imageBytes;
    std::string mediaType;
    std::vector<uint8_t> projectBytes;
    if (!ExtractRole(reader, manifest, "base-image", {"image.webp", "image.png"}, kMaxFileBytes, imageBytes,
                     &mediaType) ||
        !ExtractProjectText(reader, manifest, projectBytes)) {
        return Fail(&project.error, "broken qelix file (missing entry)");
    }
    // Collected while the reader is still open, in copies the next save can use after the file's
    // bytes are gone.
    project.foreignEntries = CollectForeignEntries(reader, manifest, kMaxFileBytes);
    reader.Close();
    // The tools are counted before the picture takes its memory.
    Json::Value root;
    const JsonRead read = ParseJson(projectBytes, root);
    projectBytes = {};
    if (read == JsonRead::kTooLarge) return Fail(&project.error, kTooMuchShapeDataError);
    if (read == JsonRead::kRead && root.isObject()) {
        // The const lookup leaves root unchanged when "tools" is absent, where the other would add
        // a null member.
        if (const char* bound = ToolsBoundError(std::as_const(root)["tools"])) return Fail(&project.error, bound);
    }
    const bool readWhole = read == JsonRead::kRead && root.isObject();
    const Json::Value noTools;
    TellImageSize(imageBytes, readWhole ? std::as_const(root)["tools"] : noTools, sizeTold);

    if (!DecodeImage(imageBytes, mediaType, kMaxImagePixelBytes, project.baseImage, project.error,
                     &project.baseImageTopDown)) {
        return false;
    }
    imageBytes = {};
    project.baseImageTranslucent = HasTranslucentPixel(project.baseImage.Get());
    // A broken text is reported only now, so when the picture is bad too, the picture's error is
    // the one told. The decoded picture is released because the open has failed.
    if (!readWhole) {
        project.baseImage.Reset();
        return Fail(&project.error, "broken tool data");
    }
    // The tools have to be moved out first, for OtherKeysOf removes that key along with the rest
    // and takes over root.
    project.tools = std::move(root["tools"]);
    project.otherKeys = OtherKeysOf(std::move(root));
    project.path = path;
    BITMAP size = {};
    if (GetObjectW(project.baseImage.Get(), sizeof size, &size)) {
        project.width = size.bmWidth;
        project.height = size.bmHeight;
    } else {
        project.width = LooseInt(root["width"]);
        project.height = LooseInt(root["height"]);
    }
    return true;
}

bool OpenProject(const std::wstring& path, ProjectDocument& project, const ImageSizeTold& sizeTold) {
    std::vector<uint8_t> bytes;
    ByteSpan data;
    // data points into bytes, which therefore stay alive through ParseArchive. Each step runs only
    // if the one before succeeded, and the file's real size goes along as the base for
    // EntriesFitFile.
    return ReadWholeFile(path, bytes, project.error) &&
           ParseContainer(bytes, true, &project.foreignSegments, data, project.error) &&
           ParseArchive(data, bytes.size(), path, project, sizeTold);
}

// A lighter path than OpenProject: no CRC, no check for unknown required roles and no base image,
// so a file that Open refuses for such a role can still show its preview.
bool ReadProjectThumbnail(const std::wstring& path, ProjectThumbnail& thumbnail) {
    std::vector<uint8_t> bytes;
    std::string error;
    ByteSpan data;
    if (!ReadWholeFile(path, bytes, error) || !ParseContainer(bytes, false, nullptr, data, error)) return false;
    Zip::Reader reader;
    if (reader.OpenMemory(data.data, data.size) != Zip::Status::Ok) return false;
    const std::vector<ManifestEntry> manifest = ReadManifest(reader);
    std::vector<uint8_t> imageBytes;
    std::string mediaType;
    if (!ExtractRole(reader, manifest, "thumbnail", {"thumb.webp"}, kMaxThumbnailEntryBytes, imageBytes, &mediaType)) {
        return false;
    }
    std::vector<uint8_t> projectBytes;
    Json::Value root;
    // The size is an extra: if the text is missing or broken, width and height keep the caller's
    // values and the preview is still decoded. A text that is valid but no object gives 0 for
    // both.
    if (ExtractProjectText(reader, manifest, projectBytes) && ParseJson(projectBytes, root) == JsonRead::kRead) {
        thumbnail.width = root.isObject() ? LooseInt(root["width"]) : 0;
        thumbnail.height = root.isObject() ? LooseInt(root["height"]) : 0;
    }
    reader.Close();
    return DecodeImage(imageBytes, mediaType, kMaxThumbnailPixelBytes, thumbnail.thumbnail, error);
}

}  // namespace

bool Save(const std::wstring& path, const ProjectDocument& document, std::string& error, SaveFailure* failure) {
    error.clear();
    // Stands for every failure before the write that sets no reason of its own, such as unreadable
    // pixels or a failed encoding.
    SaveFailure reason = SaveFailure::kNoPicture;
    bool saved = false;
    try {
        saved = SaveProject(path, document, error, reason);
    } catch (const std::bad_alloc&) {
        reason = SaveFailure::kOutOfMemory;
        Fail(&error, "out of memory");
    }
    if (failure) *failure = saved ? SaveFailure::kNone : reason;
    return saved;
}

bool Open(const std::wstring& path, ProjectDocument& project, const ImageSizeTold& sizeTold) {
    // Loading into a separate document means a failure never leaves a mix of old and new: the
    // caller's project is emptied and gets the error alone.
    ProjectDocument loaded;
    bool opened = false;
    try {
        opened = OpenProject(path, loaded, sizeTold);
    } catch (const std::bad_alloc&) {
        loaded.error = "out of memory";
    }
    if (!opened) {
        project = ProjectDocument();
        project.error = loaded.error;
        return false;
    }
    project = std::move(loaded);
    return true;
}

bool ReadThumbnail(const std::wstring& path, ProjectThumbnail& thumbnail) {
    // Cleared first, so a failure cannot leave an earlier file's preview in place.
    thumbnail.thumbnail.Reset();
    try {
        return ReadProjectThumbnail(path, thumbnail);
    } catch (const std::bad_alloc&) {
        thumbnail.thumbnail.Reset();
        return false;
    }
}

}  // namespace ProjectFile

namespace {

// The file as a bitmap: formats stb knows straight from its pixels, the
// rest through GDI+.
HBITMAP DecodeImageFile(const std::wstring& path, bool* topDown) {
    *topDown = true;
    if (HBITMAP decoded = DecodeImageFileToDib(path)) return decoded;
    *topDown = false;
    std::unique_ptr<Gdiplus::Bitmap> image = LoadImageFile(path);
    HBITMAP handle = nullptr;
    if (!image || image->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &handle) != Gdiplus::Ok) return nullptr;
    return handle;
}

}  // namespace

bool OpenImageFile(const std::wstring& path, ProjectDocument& project) {
    // Any earlier project is dropped even when the image cannot be opened; tools and foreign parts
    // start out empty.
    project = ProjectDocument();
    bool topDown = false;
    HBITMAP handle = DecodeImageFile(path, &topDown);
    if (!handle) return Fail(&project.error, "cannot open image");
    // Owned from here on, so the return below frees the bitmap when its size is unusable.
    Wui::UIBitmapHandle bitmap(handle);
    BITMAP size = {};
    if (!GetObjectW(handle, sizeof size, &size) || size.bmWidth < 1 || size.bmHeight < 1) {
        return Fail(&project.error, "cannot decode image");
    }
    project.baseImage = std::move(bitmap);
    project.baseImageTopDown = topDown;
    project.baseImageTranslucent = HasTranslucentPixel(project.baseImage.Get());
    project.width = size.bmWidth;
    project.height = size.bmHeight;
    project.path = path;
    return true;
}
