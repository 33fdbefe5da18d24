#pragma once
// Texts shown by key, and replacement paths for images and layouts: the
// framework's hook for translation and re-skinning. One object per process.
#include "framework/core/UIString.h"
#include "framework/core/UIStringMap.h"

namespace Wui {

class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    // The text for key, or null when the source has none.
    virtual const wchar_t* QueryControlText(const wchar_t* key, int type) = 0;
};

class CUIResources {
public:
    static CUIResources& Get();

    // The stored text, else the text source's answer (kept, so the source is
    // asked once per key), else the key itself; "" for a null key.
    CUIString GetText(const wchar_t* key, int type = 0);
    // The path stored for a name, or null.
    const wchar_t* GetImagePath(const wchar_t* name);
    const wchar_t* GetLayoutPath(const wchar_t* name);

    void SetTextSource(IQueryControlText* source) { m_textSource = source; }

private:
    CUIResources() = default;
    ~CUIResources() = delete;

    CUIStringMap m_texts{CUIStringMap::kDefaultBuckets};
    IQueryControlText* m_textSource = nullptr;
    CUIStringMap m_imagePaths{CUIStringMap::kDefaultBuckets};
    CUIStringMap m_layoutPaths{CUIStringMap::kDefaultBuckets};
};

}  // namespace Wui
