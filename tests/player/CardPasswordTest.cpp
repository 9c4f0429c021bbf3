/*
 * Runs card accounts and typed entries through CheckCardPassword, which gets the entry from a
 * callback. Each case checks the result, whether the callback ran, and whether Passed agrees with
 * that result.
 */
#include <gtest/gtest.h>

#include "player/core/CardPassword.h"

namespace {
std::optional<Credentials> Typed(const char* user, const char* password) { return Credentials{user, password}; }
}  // namespace

// Which entries open which cards; whether the prompt was shown at all.
TEST(CardPassword, OnlyAProtectedAccountsExactNameAndPasswordOpen) {
  const CardAccounts none{{"admin", "guest"}, {"", ""}};
  // Names and passwords are parallel pairs matched by index, so Secret1 belongs to admin and guest
  // has no password.
  const CardAccounts first{{"admin", "guest"}, {"Secret1", ""}};
  const CardAccounts second{{"admin", "guest"}, {"", "Pass2"}};
  // The typed entry for this card is UTF-8, where the single stored byte F6 becomes C3 B6, so
  // comparing raw bytes would refuse a correct password.
  const CardAccounts latin{{"J\xF6rg", ""}, {"k\xE4se", ""}};  // stored Latin-1 bytes
  struct Case {
    const char* name;
    const CardAccounts& card;
    std::optional<Credentials> entry;  // nothing: the user cancels
    PasswordCheck expected;
    bool asked;
  } cases[] = {
      {"no passwords: not asked", none, Typed("x", "y"), PasswordCheck::NotProtected, false},
      {"account 1", first, Typed("admin", "Secret1"), PasswordCheck::Accepted, true},
      {"wrong case of one letter", first, Typed("admin", "secret1"), PasswordCheck::Refused, true},
      {"name in the wrong case", first, Typed("Admin", "Secret1"), PasswordCheck::Refused, true},
      {"other account's name", first, Typed("guest", "Secret1"), PasswordCheck::Refused, true},
      {"account 2", second, Typed("guest", "Pass2"), PasswordCheck::Accepted, true},
      {"account without password never opens", second, Typed("admin", ""), PasswordCheck::Refused, true},
      {"empty entry never opens", second, Typed("", ""), PasswordCheck::Refused, true},
      {"cancel", first, std::nullopt, PasswordCheck::Cancelled, true},
      {"stored code page", latin, Typed("J\xC3\xB6rg", "k\xC3\xA4se"), PasswordCheck::Accepted, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    // The flag records that the prompt was requested; an unprotected card must be decided without
    // calling this.
    const PasswordCheck result = CheckCardPassword(c.card, [&] {
      asked = true;
      return c.entry;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(asked, c.asked);
    // An unprotected card passes just like an accepted password, while Refused and Cancelled both
    // fail.
    EXPECT_EQ(Passed(result), c.expected == PasswordCheck::NotProtected || c.expected == PasswordCheck::Accepted);
  }
}
