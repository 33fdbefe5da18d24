// The manifest the program is built with (every test executable carries the
// same one). Wine ignores most of it, so its text is checked here.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "framework/core/UIXmlDocument.h"

namespace {

using Wui::CUIXmlNode;

CUIXmlNode FindChild(const CUIXmlNode& parent, const wchar_t* name) {
    for (CUIXmlNode child = parent.GetChild(); child.IsValid(); child = child.GetSibling()) {
        if (std::wstring(child.GetName()) == name) return child;
    }
    return CUIXmlNode();
}

// Without these entries Windows reports version 6.2 to the program and
// never gives it the per-monitor DPI of the monitor.
TEST(Manifest, DeclaresWindows81And10) {
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(resource, nullptr);
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    Wui::CUIXmlDocument manifest;
    ASSERT_TRUE(manifest.LoadFromMemory(bytes, SizeofResource(nullptr, resource))) << manifest.GetErrorMessage();

    std::set<std::wstring> supported;
    const CUIXmlNode application = FindChild(FindChild(manifest.GetRoot(), L"compatibility"), L"application");
    for (CUIXmlNode node = application.GetChild(); node.IsValid(); node = node.GetSibling()) {
        wchar_t id[64] = {};
        if (std::wstring(node.GetName()) == L"supportedOS" && node.GetAttributeValueByName(L"Id", id, 63)) {
            supported.insert(id);
        }
    }
    EXPECT_EQ(supported.count(L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}"), 1u) << "Windows 8.1";
    EXPECT_EQ(supported.count(L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), 1u) << "Windows 10 and 11";
}

}  // namespace
