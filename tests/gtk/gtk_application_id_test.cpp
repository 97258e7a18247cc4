#include "platform/gtk/gtk_application_id.hpp"

#include <string_view>

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

// A hyphen is valid on the bus but not in a desktop file's name that a compositor matches.
TEST(ApplicationId, IsAValidBusNameWithoutHyphens) {
    EXPECT_TRUE(g_application_id_is_valid(applicationId));
    EXPECT_TRUE(g_dbus_is_name(applicationId));
    EXPECT_EQ(std::string_view(applicationId).find('-'), std::string_view::npos);
}

}  // namespace
}  // namespace quillion::gtk
