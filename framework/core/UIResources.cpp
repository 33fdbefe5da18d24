/*
 * Looks up texts and replacement paths by key, asking the installed text source for a text that is
 * not stored yet and falling back to the key.
 */
#include "framework/core/UIResources.h"

namespace Wui {

CUIResources& CUIResources::Get() {
    // Lives until the process ends, like the texts it hands out.
    static CUIResources* resources = new CUIResources();
    return *resources;
}

CUIString CUIResources::GetText(const wchar_t* key, int type) {
    if (!key) return CUIString();
    if (auto* stored = static_cast<CUIString*>(m_texts.Find(key, true))) return *stored;
    if (m_textSource) {
        if (const wchar_t* text = m_textSource->QueryControlText(key, type)) {
            // The map holds a bare pointer, so the text is copied to the heap and stays there.
            auto* copy = new CUIString(text);
            m_texts.Insert(key, copy);
            return *copy;
        }
    }
    // This fallback is not stored, so a later call asks the source again.
    return CUIString(key);
}

const wchar_t* CUIResources::GetImagePath(const wchar_t* name) {
    if (!name) return nullptr;
    auto* path = static_cast<CUIString*>(m_imagePaths.Find(name, true));
    return path ? path->GetData() : nullptr;
}

const wchar_t* CUIResources::GetLayoutPath(const wchar_t* name) {
    if (!name) return nullptr;
    auto* path = static_cast<CUIString*>(m_layoutPaths.Find(name, true));
    return path ? path->GetData() : nullptr;
}

}  // namespace Wui
