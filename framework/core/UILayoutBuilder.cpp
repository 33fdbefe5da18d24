/*
 * Builds a tree of controls from a parsed layout, recursing through its elements. Create loads the
 * document and hands over to BuildFromDocument, which registers resources and window settings with
 * the manager and only then has ParseChildren make, place and configure the controls. An Include
 * runs the same path in a nested builder that is given the same manager, callback and parent.
 * Failures share one error text: once it is set the loops over elements stop, controls without a
 * parent are deleted, and the outermost builder removes what had already joined the given
 * container.
 */
#include "framework/core/UILayoutBuilder.h"

#include <cwchar>

#include "framework/core/UIAttributeValues.h"
#include "framework/core/UIContainer.h"
#include "framework/core/UIControl.h"
#include "framework/core/UIControlFactory.h"
#include "framework/core/UIPaintManager.h"
#include "framework/core/UIResources.h"

namespace Wui {

namespace {

// Shared by all builders. Only the pointer is kept, so the table must outlive every build that
// uses it.
const UITreeOperations* treeOperations = nullptr;

bool IsTag(const wchar_t* tag, const wchar_t* name) { return _wcsicmp(tag, name) == 0; }

// The value of the last attribute of that name (case ignored), or null.
const wchar_t* AttributeOf(const CUIXmlNode& element, const wchar_t* name) {
    const wchar_t* value = nullptr;
    for (uint32_t i = 0; i < element.GetAttributeCount(); ++i) {
        if (_wcsicmp(element.GetAttributeName(i), name) == 0) value = element.GetAttributeValue(i);
    }
    return value;
}

// Reading stops at the first character that does not belong to the number: "12px" gives 12, and
// text without a leading number gives 0.
int DecimalOf(const wchar_t* value) { return static_cast<int>(std::wcstol(value, nullptr, 10)); }

// The fallback stands in for a missing attribute only; one that is present but holds no number
// gives 0.
int DecimalAttribute(const CUIXmlNode& element, const wchar_t* name, int fallback) {
    const wchar_t* value = AttributeOf(element, name);
    return value != nullptr ? DecimalOf(value) : fallback;
}

bool BooleanAttribute(const CUIXmlNode& element, const wchar_t* name) {
    const wchar_t* value = AttributeOf(element, name);
    return value != nullptr && IsTrueText(value);
}

// The value is hexadecimal with or without the leading #: "#FF102030" and "FF102030" both give
// 0xFF102030.
DWORD ColorOf(const wchar_t* value) {
    if (*value == L'#') ++value;
    return static_cast<DWORD>(std::wcstoul(value, nullptr, 16));
}

SIZE PairOf(const wchar_t* value) {
    // Numbers that ReadIntegers leaves unwritten stay 0.
    LONG pair[2] = {0, 0};
    ReadIntegers(value, pair, 2);
    return SIZE{pair[0], pair[1]};
}

RECT RectOf(const wchar_t* value) {
    LONG edges[4] = {0, 0, 0, 0};
    ReadIntegers(value, edges, 4);
    return RECT{edges[0], edges[1], edges[2], edges[3]};
}

void RegisterImage(const CUIXmlNode& element, CPaintManagerUI& manager) {
    const wchar_t* name = AttributeOf(element, L"name");
    if (name == nullptr) return;
    const wchar_t* mask = AttributeOf(element, L"mask");
    manager.AddImage(name, AttributeOf(element, L"restype"), mask != nullptr ? ColorOf(mask) : 0, false, false,
                     BooleanAttribute(element, L"shared"));
}

void RegisterFont(const CUIXmlNode& element, CPaintManagerUI& manager) {
    // A font without an id, or with a negative one, is passed over entirely, so its "default"
    // attribute has no effect either.
    const int id = DecimalAttribute(element, L"id", -1);
    if (id < 0) return;
    const wchar_t* face = AttributeOf(element, L"name");
    const int size = DecimalAttribute(element, L"size", 12);
    const bool bold = BooleanAttribute(element, L"bold");
    const bool underline = BooleanAttribute(element, L"underline");
    const bool italic = BooleanAttribute(element, L"italic");
    const bool shared = BooleanAttribute(element, L"shared");
    manager.AddFont(id, face, size, bold, underline, italic, shared);
    if (BooleanAttribute(element, L"default")) manager.SetDefaultFont(face, size, bold, underline, italic, shared);
}

void RegisterTagDefaults(const CUIXmlNode& element, CPaintManagerUI& manager) {
    const wchar_t* name = AttributeOf(element, L"name");
    if (name == nullptr) return;
    manager.SetTagDefaults(name, AttributeOf(element, L"value"), BooleanAttribute(element, L"shared"));
}

void RegisterStyle(const CUIXmlNode& element, CPaintManagerUI& manager) {
    const wchar_t* name = AttributeOf(element, L"name");
    if (name == nullptr) return;
    manager.AddStyle(name, AttributeOf(element, L"value"), BooleanAttribute(element, L"shared"));
}

void RegisterFontFile(const CUIXmlNode& element, CPaintManagerUI& manager) {
    if (const wchar_t* file = AttributeOf(element, L"fontfile")) manager.AddFontFile(file);
}

// The table of these serves two readers: RegisterResources calls the function of a matching tag,
// and ParseChildren skips the tag through IsResourceTag. A tag added to the table is therefore no
// longer tried as a control.
struct ResourceTag {
    const wchar_t* tag;
    void (*registerWith)(const CUIXmlNode& element, CPaintManagerUI& manager);
};

const ResourceTag kResourceTags[] = {
    {L"Image", &RegisterImage},          {L"Font", &RegisterFont},   {L"Default", &RegisterTagDefaults},
    {L"Style", &RegisterStyle},          {L"Import", &RegisterFontFile},
};

bool IsResourceTag(const wchar_t* tag) {
    for (const ResourceTag& resource : kResourceTags) {
        if (IsTag(tag, resource.tag)) return true;
    }
    return false;
}

// One attribute of the root "Window" element.
struct WindowAttribute {
    const wchar_t* name;
    // True compares the name with its case, false ignores it: "SIZE" sets the initial size, but
    // "Layered" matches nothing.
    bool exactCase;
    void (*apply)(CPaintManagerUI& manager, const wchar_t* value);
};

const WindowAttribute kWindowAttributes[] = {
    {L"size", false,
     [](CPaintManagerUI& m, const wchar_t* v) {
         // The initial size is scaled for the DPI here; the other pairs in this table are passed
         // on as they are read.
         const SIZE size = PairOf(v);
         const CUIDpi* dpi = m.GetDpiScaler();
         m.SetInitialSize(dpi->Scale(size.cx), dpi->Scale(size.cy));
     }},
    {L"sizebox", false, [](CPaintManagerUI& m, const wchar_t* v) { m.SetSizeBox(RectOf(v)); }},
    {L"caption", false, [](CPaintManagerUI& m, const wchar_t* v) { m.SetCaptionRect(RectOf(v)); }},
    {L"roundcorner", false,
     [](CPaintManagerUI& m, const wchar_t* v) {
         const SIZE corner = PairOf(v);
         m.SetRoundCorner(corner.cx, corner.cy);
     }},
    {L"mininfo", false,
     [](CPaintManagerUI& m, const wchar_t* v) {
         const SIZE size = PairOf(v);
         m.SetMinInfo(size.cx, size.cy);
     }},
    {L"maxinfo", false,
     [](CPaintManagerUI& m, const wchar_t* v) {
         const SIZE size = PairOf(v);
         m.SetMaxInfo(size.cx, size.cy);
     }},
    {L"showdirty", false, [](CPaintManagerUI& m, const wchar_t* v) { m.SetShowDirty(IsTrueText(v)); }},
    {L"opacity", false, [](CPaintManagerUI& m, const wchar_t* v) { m.SetOpacity(static_cast<BYTE>(DecimalOf(v))); }},
    {L"alpha", false, [](CPaintManagerUI& m, const wchar_t* v) { m.SetOpacity(static_cast<BYTE>(DecimalOf(v))); }},
    {L"layeredopacity", true,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetLayeredOpacity(static_cast<BYTE>(DecimalOf(v))); }},
    {L"layered", true, [](CPaintManagerUI& m, const wchar_t* v) { m.SetLayered(IsTrueText(v)); }},
    {L"bktrans", true, [](CPaintManagerUI& m, const wchar_t* v) { m.SetLayered(IsTrueText(v)); }},
    {L"layeredimage", true,
     [](CPaintManagerUI& m, const wchar_t* v) {
         // Naming an image turns layering on by itself. Attributes are applied in the order
         // written, so a "layered" that follows still has the last word.
         m.SetLayered(true);
         m.SetLayeredImage(v);
     }},
    {L"noactivate", true, [](CPaintManagerUI& m, const wchar_t* v) { m.SetNoActivate(IsTrueText(v)); }},
    {L"disabledfontcolor", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetDefaultDisabledColor(ColorOf(v), false); }},
    {L"defaultfontcolor", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetDefaultFontColor(ColorOf(v), false); }},
    {L"linkfontcolor", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetDefaultLinkFontColor(ColorOf(v), false); }},
    {L"linkhoverfontcolor", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetDefaultLinkHoverFontColor(ColorOf(v), false); }},
    {L"selectedcolor", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetDefaultSelectedBkColor(ColorOf(v), false); }},
    {L"shadowsize", false, [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetSize(DecimalOf(v)); }},
    {L"shadowsharpness", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetSharpness(DecimalOf(v)); }},
    {L"shadowdarkness", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetDarkness(DecimalOf(v)); }},
    {L"shadowposition", false,
     [](CPaintManagerUI& m, const wchar_t* v) {
         const SIZE offset = PairOf(v);
         m.GetShadow()->SetPosition(offset.cx, offset.cy);
     }},
    {L"shadowcolor", false, [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetColor(ColorOf(v)); }},
    {L"shadowcorner", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetShadowCorner(RectOf(v)); }},
    {L"shadowimage", false, [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetImage(v); }},
    {L"showshadow", false, [](CPaintManagerUI& m, const wchar_t* v) { m.GetShadow()->SetEnabled(IsTrueText(v)); }},
    {L"gdiplustext", false, [](CPaintManagerUI& m, const wchar_t* v) { m.SetGdiplusText(IsTrueText(v)); }},
    {L"textrenderinghint", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetTextRenderingHint(static_cast<UINT>(DecimalOf(v))); }},
    {L"tooltiphovertime", false,
     [](CPaintManagerUI& m, const wchar_t* v) { m.SetHoverTime(static_cast<DWORD>(DecimalOf(v))); }},
};

bool IsWindowAttribute(const WindowAttribute& attribute, const wchar_t* name) {
    return attribute.exactCase ? std::wcscmp(attribute.name, name) == 0 : _wcsicmp(attribute.name, name) == 0;
}

}  // namespace

void CUILayoutBuilder::SetTreeOperations(const UITreeOperations* operations) { treeOperations = operations; }

// Keeps the first reason and ignores later ones, so the error names the cause and not what
// followed from it. A non-empty error also serves as the stop signal for ParseChildren and
// BuildFromDocument.
void CUILayoutBuilder::Fail(const wchar_t* reason, const wchar_t* detail) {
    if (!error_.IsEmpty()) return;
    error_.Format(L"%ls (%ls)", reason, detail != nullptr && detail[0] != 0 ? detail : L"-");
}

CControlUI* CUILayoutBuilder::Create(const wchar_t* layout, const wchar_t* resourceType,
                                     IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                     CControlUI* parent) {
    // An error left from an earlier build would make ParseChildren stop before its first element.
    error_.Empty();
    if (!Load(layout, resourceType)) return nullptr;
    return BuildFromDocument(callback, manager, parent);
}

// Tells the kinds of layout apart by the pointer first and the text second. A resource id is a
// small number in the place of a pointer, so IS_INTRESOURCE must be tested before layout[0] is
// read.
bool CUILayoutBuilder::Load(const wchar_t* layout, const wchar_t* resourceType) {
    if (layout == nullptr) {
        Fail(L"no layout given", nullptr);
        return false;
    }
    if (IS_INTRESOURCE(layout)) return LoadResource(layout, resourceType);
    if (layout[0] == L'<') {
        if (document_.LoadFromText(layout)) return true;
        Fail(L"the layout text is not well-formed", document_.GetErrorMessage());
        return false;
    }
    // The resource settings may name another file for this layout; the error detail still shows
    // the name that was asked for.
    const wchar_t* replacement = CUIResources::Get().GetLayoutPath(layout);
    if (document_.LoadFromFile(replacement != nullptr ? replacement : layout, CUIXmlDocument::kUtf8)) return true;
    CUIString detail(layout);
    detail.AppendText(L": ");
    detail.AppendText(document_.GetErrorMessage());
    Fail(L"the layout file cannot be loaded", detail.GetData());
    return false;
}

bool CUILayoutBuilder::LoadResource(const wchar_t* layout, const wchar_t* resourceType) {
    HINSTANCE instance = instance_ != nullptr ? instance_ : CPaintManagerUI::GetResourceInstance();
    // Each step runs only when the one before it succeeded, so a resource that is not found falls
    // through to the single failure branch below. SizeofResource is likewise reached only with a
    // valid info.
    HRSRC info = FindResourceW(instance, layout, resourceType);
    HGLOBAL block = info != nullptr ? ::LoadResource(instance, info) : nullptr;
    const void* bytes = block != nullptr ? LockResource(block) : nullptr;
    const bool loaded = bytes != nullptr &&
                        document_.LoadFromMemory(static_cast<const BYTE*>(bytes), SizeofResource(instance, info),
                                                 CUIXmlDocument::kUtf8);
    if (block != nullptr) FreeResource(block);
    if (!loaded) {
        // Load sends only ids up to 65535 here, so the decimal text takes at most five characters
        // and the ending null.
        wchar_t id[16];
        _ultow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(layout)), id, 10);
        Fail(L"the layout resource cannot be loaded", id);
        return false;
    }
    // Set only after a successful load. Include reads it to decide whether the sources of nested
    // layouts are resource ids or names.
    resourceType_ = resourceType;
    return true;
}

CControlUI* CUILayoutBuilder::BuildFromDocument(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                                CControlUI* parent) {
    callback_ = callback;
    CUIXmlNode root = document_.GetRoot();
    if (!root.IsValid()) {
        Fail(L"the layout is empty", nullptr);
        return nullptr;
    }
    if (manager != nullptr) {
        // This must come before ParseChildren, because ApplyAttributes looks up the tag defaults
        // registered here while the controls are being built.
        RegisterResources(root, *manager);
        // The settings need an existing window. An included layout passes through here too, so if
        // its root is a "Window" its attributes are applied to the same window after those of the
        // outer layout.
        if (IsTag(root.GetName(), L"Window") && manager->GetWindowHandle() != nullptr) {
            ApplyWindowAttributes(root, *manager);
        }
    }
    // A failed build takes back what it added to a given parent (an
    // include's caller cleans up for it).
    auto* container = parent != nullptr && includeDepth_ == 0
                          ? static_cast<IContainerUI*>(parent->GetInterfaceByName(L"IContainer"))
                          : nullptr;
    // The count marks where the new children begin. With 3 children before and 5 at the failure,
    // the loop below removes index 4, then 3, and leaves the original three alone.
    const int countBefore = container != nullptr ? container->GetCount() : 0;
    CControlUI* first = ParseChildren(root, parent, manager);
    if (error_.IsEmpty()) return first;
    if (container != nullptr) {
        while (container->GetCount() > countBefore) container->RemoveAt(container->GetCount() - 1);
    }
    return nullptr;
}

// Looks only at the direct children of the root. A resource element deeper in the layout is not
// registered, though ParseChildren still skips it.
void CUILayoutBuilder::RegisterResources(CUIXmlNode root, CPaintManagerUI& manager) {
    for (CUIXmlNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        for (const ResourceTag& resource : kResourceTags) {
            if (IsTag(node.GetName(), resource.tag)) resource.registerWith(node, manager);
        }
    }
}

void CUILayoutBuilder::ApplyWindowAttributes(CUIXmlNode root, CPaintManagerUI& manager) {
    // The outer loop follows the attributes as written, so when two of them reach the same setter,
    // as "opacity" and "alpha" do, the later one wins.
    for (uint32_t i = 0; i < root.GetAttributeCount(); ++i) {
        const wchar_t* name = root.GetAttributeName(i);
        for (const WindowAttribute& attribute : kWindowAttributes) {
            if (IsWindowAttribute(attribute, name)) attribute.apply(manager, root.GetAttributeValue(i));
        }
    }
}

// Turns the tag into a class name for the factory, "Button" into "CButtonUI", while the plug-in
// creators and the callback get the bare tag. The first that answers with a control wins, in that
// order; null means that nobody knows the tag.
CControlUI* CUILayoutBuilder::MakeControl(const wchar_t* tag) {
    CUIString className;
    className.Format(L"C%lsUI", tag);
    CControlUI* control = CControlFactory::GetInstance()->CreateControl(className.GetData());
    const CUIPtrArray* plugins = CPaintManagerUI::GetControlCreators();
    for (int i = 0; control == nullptr && i < plugins->GetSize(); ++i) {
        control = reinterpret_cast<UIPluginCreator>(plugins->GetAt(i))(tag);
    }
    if (control == nullptr && callback_ != nullptr) control = callback_->CreateControl(tag);
    return control;
}

// Pass 1: elements inside an element are built and inserted into its
// control before that control is inserted or given its attributes.
// Pass 2: the control joins its parent. Pass 3: tag defaults, then the
// element's own attributes.
CControlUI* CUILayoutBuilder::ParseChildren(CUIXmlNode element, CControlUI* parent, CPaintManagerUI* manager) {
    // The first control placed at this level. Controls that come from an Include do not count.
    CControlUI* first = nullptr;
    for (CUIXmlNode node = element.GetChild(); node.IsValid() && error_.IsEmpty(); node = node.GetSibling()) {
        // Without a parent only the first control of the level is kept.
        if (parent == nullptr && first != nullptr) break;
        const wchar_t* tag = node.GetName();
        if (IsResourceTag(tag)) continue;
        if (IsTag(tag, L"Include")) {
            if (node.HasAttributes()) Include(node, parent, manager);
            continue;
        }
        CControlUI* control = MakeControl(tag);
        // An unknown tag is passed over together with everything inside it, and is no error.
        if (control == nullptr) continue;
        if (node.HasChildren()) {
            // The result is not needed, since the children have already joined the control. If the
            // control takes no children, its inner level ends without an error and the control
            // itself is still placed.
            ParseChildren(node, control, manager);
            if (!error_.IsEmpty()) {
                // The control has not joined a parent yet, so nothing else would free it.
                delete control;
                break;
            }
        }
        CControlUI* treeView = nullptr;
        if (parent != nullptr) {
            const Placement placement = Insert(control, parent, treeView);
            // A parent without a container ends the whole level, while a refused control only
            // costs itself. Insert has deleted the control in both cases, so it must not be
            // touched again.
            if (placement == Placement::kNoContainer) return nullptr;
            if (placement == Placement::kRefused) continue;
        }
        ApplyAttributes(node, control, treeView, manager);
        if (first == nullptr) first = control;
    }
    if (!error_.IsEmpty() && parent == nullptr) {
        // Without a parent the first control belongs to nobody. With one it sits in the parent
        // already, and deleting it here would leave the parent with a dangling pointer;
        // BuildFromDocument removes it instead.
        delete first;
        return nullptr;
    }
    return first;
}

void CUILayoutBuilder::Include(CUIXmlNode element, CControlUI* parent, CPaintManagerUI* manager) {
    const wchar_t* sourceText = AttributeOf(element, L"source");
    if (sourceText == nullptr) return;
    // At most the first 499 characters of the source are used.
    const CUIString source(sourceText, static_cast<int>(wcsnlen(sourceText, 499)));
    // The layout is built once for each count: "3" adds its controls to the parent three times,
    // and 0 or a negative number adds nothing.
    const int count = DecimalAttribute(element, L"count", 1);
    for (int i = 0; i < count; ++i) {
        // The outermost builder has depth 0 and each nested one is a step deeper. A builder at
        // depth 15 may still include, which makes one at depth 16; an include in that one fails.
        // This is what ends a layout that includes itself.
        if (includeDepth_ >= kMaxIncludeDepth) {
            Fail(L"the layout includes itself without end", source.GetData());
            return;
        }
        // A builder of its own keeps the nested document and error apart from this one, whose
        // elements are still being walked.
        CUILayoutBuilder nested;
        nested.includeDepth_ = includeDepth_ + 1;
        nested.instance_ = instance_;
        // Inside a resource layout the source is read as a decimal id, so "102" loads resource 102
        // of the same type; otherwise it is handed on as text.
        const wchar_t* layout = resourceType_ != nullptr ? MAKEINTRESOURCEW(DecimalOf(source.GetData()))
                                                         : source.GetData();
        CControlUI* result = nested.Create(layout, resourceType_, callback_, manager, parent);
        if (!nested.error_.IsEmpty()) {
            // Copying the error makes the ParseChildren loops of this builder stop as well, and so
            // on outwards through each including layout.
            error_ = nested.error_;
            return;
        }
        // What an include builds without a parent belongs to nobody.
        if (parent == nullptr) delete result;
    }
}

// Takes over the control: either the parent holds it afterwards or it is deleted. The case depends
// on which side is a tree node. A plain control inside a node goes to the row of that node, and a
// plain control elsewhere to the parent's container. A node inside a node goes to the container of
// the parent node, and a node inside a tree view goes through addNode. A node under anything else
// is refused.
CUILayoutBuilder::Placement CUILayoutBuilder::Insert(CControlUI* control, CControlUI* parent,
                                                     CControlUI*& treeView) {
    const bool parentIsNode = parent->GetInterfaceByName(L"TreeNode") != nullptr;
    const bool isNode = control->GetInterfaceByName(L"TreeNode") != nullptr;
    bool inserted = false;
    if (!isNode && parentIsNode) {
        IContainerUI* row = treeOperations != nullptr ? treeOperations->getRowLayout(parent) : nullptr;
        inserted = row != nullptr && row->Add(control);
    } else if (!isNode) {
        auto* container = static_cast<IContainerUI*>(parent->GetInterfaceByName(L"IContainer"));
        if (container == nullptr) {
            delete control;
            return Placement::kNoContainer;
        }
        inserted = container->Add(control);
    } else if (parentIsNode) {
        auto* container = static_cast<IContainerUI*>(parent->GetInterfaceByName(L"IContainer"));
        // This may be null for a parent node that is in no tree view yet, as happens while nested
        // nodes are built before their parent is placed. ApplyAttributes then treats the new node
        // like a plain control.
        if (treeOperations != nullptr) treeView = treeOperations->getTreeView(parent);
        inserted = container != nullptr && container->Add(control);
    } else if (parent->GetInterfaceByName(L"TreeView") != nullptr && treeOperations != nullptr) {
        treeView = parent;
        inserted = treeOperations->addNode(parent, control);
    }
    if (inserted) return Placement::kInserted;
    // Nothing else refers to a control that was not inserted.
    delete control;
    // It may have been set before the insertion was refused, and must not name a tree view that
    // the control did not join.
    treeView = nullptr;
    return Placement::kRefused;
}

void CUILayoutBuilder::ApplyAttributes(CUIXmlNode element, CControlUI* control, CControlUI* treeView,
                                       CPaintManagerUI* manager) {
    // The manager is lent for the attributes (styles, fonts, images, DPI);
    // the tree is bound for good when it is attached to the window.
    CControlUI* parent = treeView != nullptr ? treeView : control->GetParent();
    // Without a manager there are no tag defaults, but the element's own attributes are still
    // applied below.
    if (manager != nullptr) {
        control->SetManager(manager, parent, treeView != nullptr);
        // The defaults go first so that the element has the last word: with a default width of 100
        // and a width of 50 on the element, 50 is set last.
        if (const wchar_t* defaults = manager->GetTagDefaults(element.GetName())) {
            control->ApplyAttributeString(defaults);
        }
    }
    for (uint32_t i = 0; i < element.GetAttributeCount(); ++i) {
        control->SetAttribute(element.GetAttributeName(i), element.GetAttributeValue(i));
    }
    // Takes back the manager lent above. A control that joined a tree view keeps it, as it was
    // bound together with that view.
    if (manager != nullptr && treeView == nullptr) control->SetManager(nullptr, parent, false);
}

}  // namespace Wui
