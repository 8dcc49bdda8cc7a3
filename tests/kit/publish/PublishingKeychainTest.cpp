#include "publish/PublishingKeychain.h"

#include <gtest/gtest.h>

using namespace tovalen;

TEST(PublishingKeychain, FailureTexts)
{
    struct Case
    {
        int status;
        QString message;
        QString text;
    };
    const std::vector<Case> cases = {
        // Without a Secret Service on the session bus the keyring library says
        // OtherError (7) with D-Bus's or GLib's words.
        {7, "Could not connect to the Secret Service", "No system keyring is running on this computer."},
        {7, "Failed to execute child process \u201Cdbus-launch\u201D (No such file or directory)",
         "No system keyring is running on this computer."},
        {7, "Cannot autolaunch D-Bus without X11 $DISPLAY", "No system keyring is running on this computer."},
        {7, "Could not connect: No such file or directory", "No system keyring is running on this computer."},
        {7, "Unknown error", "The system keyring reported an error: Unknown error"},
        {7, "", "Keychain access failed."},
        {2, "whatever", "The system keyring could not remove the saved password."},
        {3, "", "Access to the system keyring was refused."},
        {4, "Locked", "The system keyring is locked or refused access."},
        {5, "", "No system keyring is available on this computer."},
        {6, "", "The system keyring cannot do this."},
        {-25300, "  ", "Keychain access failed."},
        // Status 0 is reported only for a saved password that is not UTF-8: its
        // message would be the keyring's word for success.
        {0, "No error", "Keychain access failed."},
    };
    for (const Case& c : cases) {
        const Error error = PublishingKeychain::failure(c.status, c.message);
        EXPECT_EQ(error.domain(), "Tovalen.Keychain");
        EXPECT_EQ(error.code(), c.status);
        EXPECT_EQ(error.text(), c.text) << c.message.toStdString();
    }
}
