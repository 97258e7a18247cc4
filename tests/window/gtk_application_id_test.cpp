/*
 * Pins how an instance id turns into the application id that GLib and D-Bus accept. Each result is
 * checked against literal text or length, and also against GLib's own validators.
 */
#include "platform/gtk/gtk_application_id.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

TEST(ApplicationId, TheSingleInstanceIdBecomesOneFixedValidName) {
    const std::string id = applicationIdFor(singleInstanceId);
    EXPECT_EQ(id, "app.quillion.Quillion-Markdown-Editor-Viewer-9ad7f2b4");
    EXPECT_TRUE(g_application_id_is_valid(id.c_str()));
    EXPECT_TRUE(g_dbus_is_name(id.c_str()));
}

// Each byte that a name can't hold becomes one underscore, so "/é" gives three: one for the slash
// and two for the UTF-8 bytes of é. An empty id or a leading digit gets an underscore in front,
// since no element of a D-Bus name may be empty or start with a digit.
TEST(ApplicationId, AnyIdBecomesAValidName) {
    const struct {
        std::string_view instanceId;
        std::string_view expected;
    } cases[] = {
        {"plain", "app.quillion.plain"},
        {"", "app.quillion._"},
        {"9lives", "app.quillion._9lives"},
        {"with.dots and spaces/é", "app.quillion.with_dots_and_spaces___"},
    };
    for (const auto& [instanceId, expected] : cases) {
        const std::string id = applicationIdFor(instanceId);
        EXPECT_EQ(id, expected) << instanceId;
        EXPECT_TRUE(g_application_id_is_valid(id.c_str())) << id;
    }
}

TEST(ApplicationId, ALongIdIsCutToTheLongestName) {
    const std::string id = applicationIdFor(std::string(400, 'x'));
    EXPECT_EQ(id.size(), 255u);
    EXPECT_TRUE(g_application_id_is_valid(id.c_str()));
}

}  // namespace
}  // namespace quillion::gtk
