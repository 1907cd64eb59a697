// What screen readers, voice control and people who need high contrast get
// from the main window: each input named by its own label, the list's name,
// the status panel's announcements and readable colours.
#include "Fixtures.h"

#include "ui/HighContrast.h"

#include <map>
#include <tuple>

namespace {

using wintest::MainWindow;

class Accessible : public wintest::MainWindowTest {};
class AccessibleWindow : public wintest::CleanStateTest {};

std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Windows' accessibility proxies name an input without text of its own
// after the static text just before it in z-order.
TEST_F(AccessibleWindow, EachInputFollowsItsOwnLabelInBothLanguages) {
    // Before creation the controls hold the Korean source texts; creation
    // translates them into the user's language (English here).
    for (const bool created : {false, true}) {
        MainWindow window(created);
        TFrmMain& f = *window;
        const std::tuple<ui::TControl&, const wchar_t*, const wchar_t*> cases[] = {
            {f.InputMouse, L"마우스", L"Mouse"},
            {f.InputClick, L"클릭", L"Click"},
            {f.InputInterval, L"딜레이", L"Delay"},
            {f.InputHotKeyRun, L"실행/종료", L"Run/Stop"},
            {f.InputHotKeyAdd, L"레코드 추가", L"Add Record"},
        };
        for (const auto& [input, korean, english] : cases) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(english)));
            const HWND before = GetWindow(input.Handle(), GW_HWNDPREV);
            ASSERT_NE(before, nullptr);
            EXPECT_EQ(ClassName(before), L"Static");
            EXPECT_EQ(WindowText(before), created ? english : korean);
        }
    }
}

TEST_F(Accessible, TheListIsNamedAfterItsGroupAndTheStatusIsALiveRegionOnceAsked) {
    const auto& annotation = window->annotation;
    EXPECT_TRUE(annotation.names.empty()) << "annotated before any client asked";
    // An accessibility client's first question to either control, then more.
    for (const HWND asked :
         {Form().PanelMessage.Handle(), Form().ListArea.Handle(), Form().PanelMessage.Handle()})
        SendMessageW(asked, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    using Named = std::pair<HWND, std::wstring>;
    EXPECT_EQ(annotation.names, (std::vector<Named>{{Form().ListArea.Handle(), L"Record"}}));
    EXPECT_EQ(annotation.liveRegions, (std::vector<HWND>{Form().PanelMessage.Handle()}));
}

// Events raised for the status panel, with its text at that moment.
struct PanelEvent {
    DWORD event;
    std::wstring text;
    bool operator==(const PanelEvent&) const = default;
};
void PrintTo(const PanelEvent& e, std::ostream* out) {
    *out << std::hex << e.event << std::dec << ' ' << testing::PrintToString(e.text);
}

HWND g_watchedPanel = nullptr;
std::vector<PanelEvent> g_panelEvents;

void CALLBACK NotePanelEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                             DWORD, DWORD) {
    if (window == g_watchedPanel && object == OBJID_CLIENT && child == CHILDID_SELF &&
        (event == EVENT_OBJECT_NAMECHANGE || event == EVENT_OBJECT_LIVEREGIONCHANGED))
        g_panelEvents.push_back({event, WindowText(window)});
}

TEST_F(Accessible, StartAndStopAreAnnouncedWithTheNewStatus) {
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                        NotePanelEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    g_watchedPanel = Form().PanelMessage.Handle();
    g_panelEvents.clear();
    const auto waitForEvents = [](std::size_t count) {
        // Out-of-context events arrive through the message queue.
        for (int i = 0; i < 500 && g_panelEvents.size() < count; ++i) {
            wintest::PumpMessages();
            Sleep(10);
        }
    };
    Form().ToggleRun();
    waitForEvents(2);
    Form().ToggleRun();
    waitForEvents(4);
    UnhookWinEvent(hook);
    g_watchedPanel = nullptr;
    EXPECT_EQ(g_panelEvents, (std::vector<PanelEvent>{
                                 {EVENT_OBJECT_NAMECHANGE, L"Running"},
                                 {EVENT_OBJECT_LIVEREGIONCHANGED, L"Running"},
                                 {EVENT_OBJECT_NAMECHANGE, L"Waiting"},
                                 {EVENT_OBJECT_LIVEREGIONCHANGED, L"Waiting"},
                             }));
}

// A high-contrast colour scheme for the whole Wine session, put back at the
// end.
class HighContrastScheme {
  public:
    HighContrastScheme() {
        for (std::size_t i = 0; i < std::size(kElements); ++i)
            saved_[i] = GetSysColor(kElements[i]);
        SetSysColors(static_cast<int>(std::size(kElements)), kElements, kColours);
    }
    ~HighContrastScheme() {
        SetSysColors(static_cast<int>(std::size(kElements)), kElements, saved_);
    }
    HighContrastScheme(const HighContrastScheme&) = delete;
    HighContrastScheme& operator=(const HighContrastScheme&) = delete;

  private:
    static constexpr int kElements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                        COLOR_BTNTEXT};
    static constexpr COLORREF kColours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0),
                                            RGB(255, 255, 255)};
    COLORREF saved_[std::size(kElements)] = {};
};

// The pixels a control shows on the screen, row by row.
std::vector<COLORREF> ScreenPixels(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    std::vector<COLORREF> pixels;
    const auto* bgrx = static_cast<const BYTE*>(bits);
    for (int i = 0; i < width * height; ++i)
        pixels.push_back(RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// What a control shows: its most common colour (the background) and
// whether text is drawn on it in another colour (beyond a bevel's).
struct Shown {
    COLORREF background;
    bool somethingOnIt;
};
Shown ShownBy(HWND window) {
    const std::vector<COLORREF> pixels = ScreenPixels(window);
    std::map<COLORREF, int> counts;
    for (const COLORREF c : pixels)
        ++counts[c];
    const auto most = std::ranges::max_element(
        counts, [](const auto& a, const auto& b) { return a.second < b.second; });
    const COLORREF edges[] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
    const bool other = std::ranges::any_of(counts, [&](const auto& entry) {
        return entry.first != most->first &&
               std::ranges::find(edges, entry.first) == std::end(edges);
    });
    return {most->first, other};
}

TEST_F(AccessibleWindow, HeaderAndStatusUseTheSystemColoursInHighContrast) {
    const HighContrastScheme scheme;
    bool highContrast = false;
    ui::SetHighContrastQuery([&] { return highContrast; });
    {
        MainWindow window;
        TFrmMain& form = *window;
        form.Show();
        const auto look = [&](ui::TControl& control) {
            RedrawWindow(form.Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            wintest::PumpMessages();
            return ShownBy(control.Handle());
        };
        // The window's own colours outside high contrast.
        EXPECT_EQ(look(form.PanelHeader).background, RGB(255, 255, 255));
        EXPECT_EQ(look(form.PanelMessage).background, RGB(0, 0, 0));

        // Switched on while the window is open, as Windows tells it.
        highContrast = true;
        SendMessageW(form.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        EXPECT_EQ(look(form.PanelHeader).background, GetSysColor(COLOR_WINDOW));
        const Shown title = look(form.LabelTitle);
        EXPECT_EQ(title.background, GetSysColor(COLOR_WINDOW));
        EXPECT_TRUE(title.somethingOnIt) << "the title cannot be seen";
        for (const bool running : {false, true}) {
            if (running)
                form.ToggleRun();
            const Shown status = look(form.PanelMessage);
            EXPECT_EQ(status.background, GetSysColor(COLOR_WINDOW)) << running;
            EXPECT_TRUE(status.somethingOnIt) << running;
        }
        form.ToggleRun();
    }
    ui::SetHighContrastQuery(nullptr);
}

} // namespace
