// What the text and tag annotations share, before they are in a window:
// no text services, and what they answer about themselves.
#include <gtest/gtest.h>

#include <memory>

#include "annotate/TextControlUI.h"
#include "annotate/TextToolHost.h"
#include "annotate/ToolFactory.h"

namespace {

using WuiText::CTextControlUI;

TEST(TextControl, WithoutAWindowThereAreNoTextServices) {
    for (int toolType : {kToolText, kToolTag}) {
        std::unique_ptr<Wui::CControlUI> shape(CreateToolByType(toolType, 0xFF000000, 2));
        auto* text = static_cast<CTextControlUI*>(shape.get());
        EXPECT_EQ(text->GetTextHost(), nullptr);
        LRESULT result = 7;
        EXPECT_EQ(text->SendTextServicesMessage(WM_CHAR, L'a', 0, &result), S_FALSE);
        EXPECT_EQ(result, 7);
        text->SetText(L"kept");
        EXPECT_STREQ(text->GetText().GetData(), L"");
        EXPECT_STREQ(text->GetClassName(), L"TextTool");
        EXPECT_EQ(text->GetInterfaceByName(L"TextTool"), text);
        EXPECT_EQ(text->GetInterfaceByName(L"RichEdit"), nullptr) << "not a rich edit";
    }
}

}  // namespace
