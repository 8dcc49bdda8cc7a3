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
        {7, "Could not connect to the Secret Service", "Could not connect to the Secret Service"},
        {5, "", "Keychain access failed."},
        {-25300, "  ", "Keychain access failed."},
        // Status 0 is reported only for a saved password that is not UTF-8: its
        // message would be the keyring's word for success.
        {0, "No error", "Keychain access failed."},
    };
    for (const Case& c : cases) {
        const Error error = PublishingKeychain::failure(c.status, c.message);
        EXPECT_EQ(error.domain(), "Tovalen.Keychain");
        EXPECT_EQ(error.code(), c.status);
        EXPECT_EQ(error.text(), c.text);
    }
}
