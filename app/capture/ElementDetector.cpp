/*
 * Finds the rectangle of the interface element at a screen point through the accessibility objects
 * of the window there. FindElementRectAt first tries to reuse its last answer, then hit-tests
 * through MSAA, and turns to the UI Automation walk when that finds nothing; hit or miss, the
 * outcome is stored for the next call. The passes share one DetectorState without a lock, so the
 * calls belong on one thread. COM and oleacc.dll are set up on first use, and a failure there is
 * remembered for the rest of the run.
 */
#include "app/capture/ElementDetector.h"

#include <objbase.h>
#include <oleacc.h>

#include <cstdlib>
#include <utility>

#include "framework/core/UISystemLibrary.h"

namespace {

// {618736e0-3c3d-11cf-810c-00aa00389b71}
constexpr IID kIidIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Bounds the recursion in HitTestAccessible, which would not end if two objects kept naming each
// other as the child.
constexpr int kMaxHitTestDepth = 24;
// Counts the window's own element too, so the walk goes at most 15 levels below it.
constexpr int kMaxAutomationLevels = 16;
constexpr int kMaxAutomationChildren = 400;
constexpr LONG kNearMove = 8;
// Within this time the last answer is repeated even if the point has left its rectangle.
constexpr DWORD kRequeryMilliseconds = 50;

using AccessibleObjectFromWindowFunction = HRESULT(STDAPICALLTYPE*)(HWND, DWORD, REFIID, void**);

// Keyed by window and object id. Two entries are enough for the client and window objects of a
// single window.
struct CachedAccessible {
    HWND window = nullptr;
    LONG objectId = 0;
    Wui::UIComPtr<IAccessible> accessible;
};

// A miss is an answer too: `valid` with `found` false means that nothing was found near `point`,
// while `valid` false means that there is nothing to reuse.
struct LastQuery {
    HWND window = nullptr;
    POINT point{};
    bool found = false;
    bool valid = false;
    DWORD tick = 0;
    RECT rect{};
};

struct DetectorState {
    bool entryLookedUp = false;
    AccessibleObjectFromWindowFunction accessibleObjectFromWindow = nullptr;
    int apartment = -1;  // -1 not tried, 1 usable, 0 detection off
    CachedAccessible cache[2];
    Wui::UIComPtr<Uia::IAutomation> automation;
    bool automationTried = false;
    LastQuery last;
    bool fresh = false;
    bool busy = false;
};

DetectorState& State() {
    static DetectorState state;
    return state;
}

long long Area(const RECT& rect) {
    // Widened before the multiplication, since 65536 x 65536 would already overflow 32 bits.
    return static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// The right and bottom edges are outside, as in PtInRect.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool LoadAccessibleObjectFromWindow() {
    DetectorState& state = State();
    if (!state.entryLookedUp) {
        // Set before the attempt, so a missing library or entry point is not looked up again on
        // each mouse move.
        state.entryLookedUp = true;
        if (HMODULE oleacc = Wui::LoadSystemLibrary(L"oleacc.dll")) {
            state.accessibleObjectFromWindow = reinterpret_cast<AccessibleObjectFromWindowFunction>(
                reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
        }
    }
    return state.accessibleObjectFromWindow != nullptr;
}

bool EnsureComApartment() {
    DetectorState& state = State();
    if (state.apartment < 0) {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE, for a thread already in a single-threaded apartment, counts as success. A
        // multithreaded one gives RPC_E_CHANGED_MODE and turns detection off.
        state.apartment = result == RPC_E_CHANGED_MODE ? 0 : SUCCEEDED(result) ? 1 : 0;
    }
    return state.apartment == 1;
}

// The result is borrowed from the cache and must not be released by the caller; a later miss or
// ClearAccessibleCache may drop it. LoadAccessibleObjectFromWindow must have succeeded first,
// because the function pointer is called unchecked.
IAccessible* GetCachedAccessible(HWND window, LONG objectId) {
    DetectorState& state = State();
    for (CachedAccessible& entry : state.cache) {
        if (entry.accessible && entry.window == window && entry.objectId == objectId && IsWindow(window)) {
            return entry.accessible.Get();
        }
    }
    Wui::UIComPtr<IAccessible> accessible;
    if (FAILED(state.accessibleObjectFromWindow(window, static_cast<DWORD>(objectId), kIidIAccessible,
                                                reinterpret_cast<void**>(accessible.Receive()))) ||
        !accessible) {
        return nullptr;
    }
    // The first free slot is filled; once both are taken, slot 0 is the one replaced.
    CachedAccessible* slot = &state.cache[0];
    if (state.cache[0].accessible && !state.cache[1].accessible) slot = &state.cache[1];
    slot->window = window;
    slot->objectId = objectId;
    slot->accessible = std::move(accessible);
    return slot->accessible.Get();
}

bool GetAccessibleLocation(IAccessible* accessible, LONG child, RECT* rect) {
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    LONG left = 0, top = 0, width = 0, height = 0;
    // accLocation gives a width and height, not the far corner: left 10 and width 30 make right
    // 40. An element without size counts as a failure.
    if (FAILED(accessible->accLocation(&left, &top, &width, &height, id)) || width <= 0 || height <= 0) return false;
    *rect = RECT{left, top, left + width, top + height};
    return true;
}

// Descends to the deepest object under the point and, where a level gives no location, falls back
// to the one above it.
bool HitTestAccessible(IAccessible* accessible, POINT point, int depth, RECT* rect) {
    if (!accessible || depth > kMaxHitTestDepth) return false;
    VARIANT hit;
    VariantInit(&hit);
    // An object that cannot hit-test can still be offered as a whole.
    if (FAILED(accessible->accHitTest(point.x, point.y, &hit))) return GetAccessibleLocation(accessible, CHILDID_SELF, rect);

    // The child may come as an object of its own (the window proxies answer
    // so for child windows) or as an id to ask the parent about.
    Wui::UIComPtr<IAccessible> child;
    if (hit.vt == VT_DISPATCH && hit.pdispVal) {
        hit.pdispVal->QueryInterface(kIidIAccessible, reinterpret_cast<void**>(child.Receive()));
    } else if (hit.vt == VT_I4 && hit.lVal != CHILDID_SELF) {
        Wui::UIComPtr<IDispatch> dispatch;
        if (SUCCEEDED(accessible->get_accChild(hit, dispatch.Receive())) && dispatch) {
            dispatch->QueryInterface(kIidIAccessible, reinterpret_cast<void**>(child.Receive()));
        }
    }
    const bool childId = hit.vt == VT_I4 && hit.lVal != CHILDID_SELF;
    // The id is copied out before VariantClear wipes it. That call also releases the object in
    // `hit`, while `child` holds the reference it got from QueryInterface.
    const LONG id = childId ? hit.lVal : CHILDID_SELF;
    VariantClear(&hit);
    // The pointer comparison stops an object that returns itself from being asked again down to
    // the depth limit.
    if (child && child.Get() != accessible && HitTestAccessible(child.Get(), point, depth + 1, rect)) return true;
    if (childId && GetAccessibleLocation(accessible, id, rect)) return true;
    // An empty hit, as for a point outside the object, ends here as well. FindElementRectAt
    // therefore checks again that the rectangle contains the point.
    return GetAccessibleLocation(accessible, CHILDID_SELF, rect);
}

// Creation is tried once and a failure is kept until ClearAccessibleCache resets the flag. The
// returned pointer stays owned by the state.
Uia::IAutomation* CreateUIAutomation() {
    DetectorState& state = State();
    if (!state.automationTried) {
        state.automationTried = true;
        CoCreateInstance(Uia::kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, Uia::kIidIUIAutomation,
                         reinterpret_cast<void**>(state.automation.Receive()));
    }
    return state.automation.Get();
}

bool FindAutomationElementRect(HWND window, POINT point, RECT* rect) {
    RECT windowRect;
    if (!GetWindowRect(window, &windowRect) || Area(windowRect) < 1) return false;
    Uia::IAutomation* automation = CreateUIAutomation();
    if (!automation) return false;
    Wui::UIComPtr<Uia::IElement> element;
    Wui::UIComPtr<Uia::ITreeWalker> walker;
    if (FAILED(automation->ElementFromHandle(window, element.Receive())) || !element ||
        FAILED(automation->get_RawViewWalker(walker.Receive())) || !walker) {
        return false;
    }
    std::vector<RECT> path;
    for (const AutomationEntry& entry : WalkAutomationDescendants(walker.Get(), element.Get(), point, kMaxAutomationLevels)) {
        path.push_back(entry.rect);
    }
    return ChooseAutomationRect(path, windowRect, point, rect);
}

}  // namespace

std::vector<AutomationEntry> WalkAutomationDescendants(Uia::ITreeWalker* walker, Uia::IElement* element, POINT point,
                                                       int limit) {
    std::vector<AutomationEntry> path;
    if (!walker || !element || limit < 1) return path;
    element->AddRef();
    path.push_back(AutomationEntry{Wui::UIComPtr<Uia::IElement>(element), RECT{}});
    // The starting element stays in the path even without a rectangle; its empty one later stops
    // the climb in ChooseAutomationRect.
    if (FAILED(element->get_CurrentBoundingRectangle(&path.back().rect))) path.back().rect = RECT{};

    while (static_cast<int>(path.size()) < limit) {
        Wui::UIComPtr<Uia::IElement> best;
        RECT bestRect{};
        Wui::UIComPtr<Uia::IElement> child;
        walker->GetFirstChildElement(path.back().element.Get(), child.Receive());
        for (int visited = 0; child && visited < kMaxAutomationChildren; ++visited) {
            BOOL offscreen = FALSE;
            RECT childRect{};
            // An element that cannot say whether it is off screen is treated as visible.
            if (FAILED(child->get_CurrentIsOffscreen(&offscreen))) offscreen = FALSE;
            const bool counts = !offscreen && SUCCEEDED(child->get_CurrentBoundingRectangle(&childRect)) &&
                                !IsRectEmpty(&childRect) && Contains(childRect, point) && Area(childRect) > 0;
            // The sibling is fetched first because `child` may be moved into `best` below and
            // would then be empty.
            Wui::UIComPtr<Uia::IElement> next;
            walker->GetNextSiblingElement(child.Get(), next.Receive());
            // The strict comparison keeps the earlier of two siblings with equal area.
            if (counts && (!best || Area(childRect) < Area(bestRect))) {
                best = std::move(child);
                bestRect = childRect;
            }
            child = std::move(next);
        }
        if (!best) break;
        path.push_back(AutomationEntry{std::move(best), bestRect});
    }
    return path;
}

bool ChooseAutomationRect(const std::vector<RECT>& path, const RECT& windowRect, POINT point, RECT* chosen) {
    // A single entry is the window's own element, which is no answer.
    if (path.size() < 2) return false;
    const long long windowArea = Area(windowRect);
    const long long deepestArea = Area(path.back());
    size_t pick = path.size() - 1;
    // Climb while the ancestor is still a reasonable container of the element.
    while (pick > 0) {
        const long long area = Area(path[pick - 1]);
        // With a window of 1,000,000 pixels and areas of 200,000, 60,000 and 10,000 down the path,
        // the climb goes from 10,000 to 60,000 (at most 80,000) and stops before 200,000. An area
        // below 1 marks an ancestor without a usable rectangle.
        if (area < 1 || area * 2 >= windowArea || area > 8 * deepestArea) break;
        --pick;
    }
    const RECT& candidate = path[pick];
    RECT clipped;
    if (IsRectEmpty(&candidate) || !Contains(candidate, point) || !IntersectRect(&clipped, &candidate, &windowRect)) {
        return false;
    }
    // The half-window limit is tested again because the deepest element can be picked without any
    // climb, and so without having met the test above.
    if (clipped.right - clipped.left < 2 || clipped.bottom - clipped.top < 2 || Area(clipped) * 2 >= windowArea) {
        return false;
    }
    *chosen = clipped;
    return true;
}

bool FindElementRectAt(HWND window, POINT point, RECT* rect) {
    DetectorState& state = State();
    RECT windowRect;
    if (!window || !EnsureComApartment() || !LoadAccessibleObjectFromWindow() || !GetWindowRect(window, &windowRect)) {
        return false;
    }
    const long long windowArea = Area(windowRect);

    // Pass 1: the last answer, when it still serves.
    const bool fresh = std::exchange(state.fresh, false);
    const LastQuery& last = state.last;
    if (!fresh && last.valid && last.window == window) {
        const bool nearLastMiss =
            std::labs(point.x - last.point.x) <= kNearMove && std::labs(point.y - last.point.y) <= kNearMove;
        // The unsigned subtraction stays correct when the tick count wraps round to zero.
        const bool repeat = (last.found && PtInRect(&last.rect, point)) || (!last.found && nearLastMiss) ||
                            GetTickCount() - last.tick < kRequeryMilliseconds;
        if (repeat) {
            if (last.found) *rect = last.rect;
            return last.found;
        }
    }
    // COM calls from a single-threaded apartment can dispatch window messages, so a mouse move may
    // enter this function again while a query is still running. Such a nested call gives up here
    // instead of disturbing the cache in use.
    if (state.busy) return false;
    state.busy = true;

    // Pass 2: MSAA on the window and then on its top-level window, unless
    // the window alone gave an element well inside it.
    long long best = windowArea;
    bool found = false;
    RECT answer{};
    HWND root = GetAncestor(window, GA_ROOT);
    for (HWND candidate : {window, root != window ? root : nullptr}) {
        RECT candidateRect;
        // A hung window is skipped because a call into it could block this thread.
        if (!candidate || IsHungAppWindow(candidate) || !GetWindowRect(candidate, &candidateRect)) continue;
        for (LONG objectId : {static_cast<LONG>(OBJID_CLIENT), static_cast<LONG>(OBJID_WINDOW)}) {
            RECT hit, clipped;
            if (!HitTestAccessible(GetCachedAccessible(candidate, objectId), point, 0, &hit) || IsRectEmpty(&hit) ||
                !Contains(hit, point) || !IntersectRect(&clipped, &hit, &candidateRect)) {
                continue;
            }
            // `best` starts at the window's area, so an element as large as the window is never
            // accepted, and later hits win only by being strictly smaller.
            if (clipped.right - clipped.left >= 2 && clipped.bottom - clipped.top >= 2 && Area(clipped) < best) {
                best = Area(clipped);
                answer = clipped;
                found = true;
            }
        }
        // For a window of 800,000 pixels, a hit below 200,000 is small enough to leave the root
        // window unasked.
        if (found && best * 4 < windowArea) break;
    }

    // Pass 3: UI Automation when MSAA found nothing.
    RECT automation;
    if (!found && !IsHungAppWindow(window) && FindAutomationElementRect(window, point, &automation) &&
        Area(automation) < best) {
        answer = automation;
        found = true;
    }

    // Misses are stored as well, so that resting on an empty spot does not query again. The tick
    // is taken after the slow calls, so the 50 milliseconds run from the end of the query.
    state.last = LastQuery{window, point, found, true, GetTickCount(), found ? answer : RECT{}};
    state.busy = false;
    if (found) *rect = answer;
    return found;
}

// Works once: the next query that gets past its set-up checks clears the flag.
void RequestFreshElementQuery() { State().fresh = true; }

// The COM apartment and the oleacc entry point are kept; only the objects and answers tied to
// windows or to UI Automation go.
void ClearAccessibleCache() {
    DetectorState& state = State();
    state.last = LastQuery();
    state.fresh = false;
    for (CachedAccessible& entry : state.cache) entry = CachedAccessible();
    state.automation.Reset();
    // Lets the next query that needs UI Automation create the object anew, even if an earlier
    // attempt failed.
    state.automationTried = false;
}
