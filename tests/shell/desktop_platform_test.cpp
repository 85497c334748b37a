// The platform the desktop front end takes in each kind of session, whether its windows are
// then placed, and that the log says which platform and why.
#include "shell/desktop_platform.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(DesktopPlatform, EachSessionGetsThePlatformThatKeepsItsWindowsWhereTheyBelong) {
    const struct {
        const char* session;
        CDesktopEnvironment environment;
        const char* qtPlatform;  // to set; "" leaves QT_QPA_PLATFORM alone
        bool placesWindows;
        bool minipopUnmanaged;
        const char* logMentions;
    } cases[] = {
        // clang-format off
        {"X11", {"", ":0", ""}, "", true, false, "xcb platform: an X11 session"},
        {"Wayland with XWayland", {"wayland-0", ":1", ""}, "xcb", true, true, "through XWayland"},
        {"Wayland without XWayland", {"wayland-0", "", ""}, "wayland", false, false, "no XWayland"},
        {"the user's xcb on Wayland", {"wayland-0", "", "xcb"}, "", true, false, "QT_QPA_PLATFORM"},
        {"the user's wayland beside XWayland", {"wayland-0", ":1", "wayland"}, "", false, false,
         "not placed"},
        {"the user's list, wayland first", {"wayland-0", ":1", "wayland-egl;xcb"}, "", false, false,
         "\"wayland-egl;xcb\""},
        {"the user's list, xcb first", {"wayland-0", ":1", "xcb;wayland"}, "", true, false,
         "\"xcb;wayland\""},
        {"the user's offscreen", {"", "", "offscreen"}, "", true, false, "\"offscreen\""},
        // clang-format on
    };
    for (const auto& [session, environment, qtPlatform, placesWindows, minipopUnmanaged,
                      logMentions] : cases) {
        const CDesktopPlatform chosen = ChooseDesktopPlatform(environment);
        EXPECT_EQ(chosen.m_strQtPlatform, qtPlatform) << session;
        EXPECT_EQ(chosen.m_bPlacesWindows, placesWindows) << session;
        EXPECT_EQ(chosen.m_bMinipopUnmanaged, minipopUnmanaged) << session;
        EXPECT_NE(chosen.m_strLogLine.find(logMentions), std::string::npos)
            << session << ": " << chosen.m_strLogLine;
        EXPECT_EQ(chosen.m_strLogLine.find('\n'), std::string::npos) << session;
    }
}

}  // namespace
}  // namespace kova
