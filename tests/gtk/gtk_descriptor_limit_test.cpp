/*
 * Lowers the process's soft descriptor limit, has raiseDescriptorLimit lift it again, then puts
 * the old limits back.
 */
#include "platform/gtk/gtk_descriptor_limit.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace quillion::gtk {
namespace {

TEST(DescriptorLimit, TheSoftLimitIsRaisedToTheHardOne) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_GT(before.rlim_max, 256u) << "the test needs a hard limit above 256";
    // Only the soft limit drops: an unprivileged process that lowers its hard limit cannot raise
    // it again.
    rlimit lowered{256, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    EXPECT_TRUE(raiseDescriptorLimit());
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &before);
}

}  // namespace
}  // namespace quillion::gtk
