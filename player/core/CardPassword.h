#pragma once
// The card password check: a card whose settings sector gives one of its two
// accounts a password opens only for a user name and password that equal
// that account's, exactly. No widgets: the dialog that asks is passed in.

#include <functional>
#include <optional>
#include <string>

#include "config/core/CardSettings.h"


// What the user typed, as UTF-8.
struct Credentials {
  std::string userName;
  std::string password;
};

enum class PasswordCheck {
  NotProtected,  // no account has a password: nothing was asked
  Accepted,
  Refused,    // the entry matched no protected account
  Cancelled,  // the user closed the prompt
};

// True when either account has a non-empty password.
bool IsProtected(const CardAccounts& accounts);
// An account with an empty password never matches, even an empty entry.
bool MatchesAccount(const CardAccounts& accounts, const Credentials& entered);
// Asks through `ask` (nothing = cancelled) only when the card is protected.
PasswordCheck CheckCardPassword(const CardAccounts& accounts, const std::function<std::optional<Credentials>()>& ask);
inline bool Passed(PasswordCheck c) { return c == PasswordCheck::NotProtected || c == PasswordCheck::Accepted; }

// The message shown after a refused entry (English; translated when shown).
inline constexpr char kPasswordRefusedText[] = "Password Protected! Please input right password...";
