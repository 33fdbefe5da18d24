#pragma once
// Turns a layout (XML text, a file of the skin or a module resource) into a
// tree of controls for a window: registers the layout's shared resources
// (images, fonts, tag defaults, styles, font files) and its window settings
// with the paint manager, makes a control for every other element (through
// the control factory, the plug-in creators, then the window's callback for
// the application's own tags), nests them as the elements nest, applies
// each tag's defaults and then the element's own attributes, and expands
// "Include" elements from other layouts.
#include <windows.h>

#include "framework/core/UIString.h"
#include "framework/core/UIXmlDocument.h"

namespace Wui {

class CControlUI;
class CPaintManagerUI;
class IContainerUI;

class IDialogBuilderCallback {
public:
    // A new control for an application tag, or null.
    virtual CControlUI* CreateControl(const wchar_t* tag) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// A plug-in creator of the paint manager's list: a new control for the tag, or null.
using UIPluginCreator = CControlUI* (*)(const wchar_t* tag);

// Tree nodes and tree views join a tree their own way; the classes that
// answer "TreeNode" and "TreeView" tell the builder how.
struct UITreeOperations {
    // The tree view a node belongs to, or null.
    CControlUI* (*getTreeView)(CControlUI* node);
    // The row of a node, where the other controls inside a node element go.
    IContainerUI* (*getRowLayout)(CControlUI* node);
    // Appends a node to a tree view; false when refused.
    bool (*addNode)(CControlUI* treeView, CControlUI* node);
};

class CUILayoutBuilder {
public:
    // Includes inside includes nest at most this deep; deeper ones fail the build.
    static constexpr int kMaxIncludeDepth = 16;

    CUILayoutBuilder() = default;
    CUILayoutBuilder(const CUILayoutBuilder&) = delete;
    CUILayoutBuilder& operator=(const CUILayoutBuilder&) = delete;

    // layout: a resource id (MAKEINTRESOURCEW) of the given type, XML text
    // (starting with '<') or a file name. Answers the first control made at
    // the top level; null when the layout cannot be loaded, has no root, or
    // one of its includes fails (GetError says why). Without a parent only
    // that first control is kept; with one, the controls join it.
    CControlUI* Create(const wchar_t* layout, const wchar_t* resourceType = nullptr,
                       IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);
    // Builds from the document as loaded.
    CControlUI* BuildFromDocument(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                  CControlUI* parent);
    CUIXmlDocument& GetDocument() { return document_; }
    // Why the last build failed; "" when it did not.
    const wchar_t* GetError() const { return error_.GetData(); }

    // Installed by the tree classes; without them no tree node is inserted.
    static void SetTreeOperations(const UITreeOperations* operations);

private:
    enum class Placement {
        kInserted,
        kRefused,      // the control was deleted; the level goes on
        kNoContainer,  // the control was deleted; the parent takes no children
    };

    bool Load(const wchar_t* layout, const wchar_t* resourceType);
    bool LoadResource(const wchar_t* layout, const wchar_t* resourceType);
    void RegisterResources(CUIXmlNode root, CPaintManagerUI& manager);
    void ApplyWindowAttributes(CUIXmlNode root, CPaintManagerUI& manager);
    CControlUI* ParseChildren(CUIXmlNode element, CControlUI* parent, CPaintManagerUI* manager);
    CControlUI* MakeControl(const wchar_t* tag);
    void Include(CUIXmlNode element, CControlUI* parent, CPaintManagerUI* manager);
    // Puts the control where it belongs under the parent; `treeView` gets
    // the tree view the control joined, if any.
    Placement Insert(CControlUI* control, CControlUI* parent, CControlUI*& treeView);
    void ApplyAttributes(CUIXmlNode element, CControlUI* control, CControlUI* treeView, CPaintManagerUI* manager);
    void Fail(const wchar_t* reason, const wchar_t* detail);

    CUIXmlDocument document_;
    IDialogBuilderCallback* callback_ = nullptr;
    const wchar_t* resourceType_ = nullptr;  // set when the layout came from a resource
    HINSTANCE instance_ = nullptr;
    int includeDepth_ = 0;
    CUIString error_;
};

}  // namespace Wui
