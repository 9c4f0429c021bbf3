/*
 * Decides whether a card may open by comparing one typed name and password with the card's two
 * accounts, prompting only when a password is set.
 */
#include "player/core/CardPassword.h"

#include "common/TextEncoding.h"

bool IsProtected(const CardAccounts& a) { return !a.password[0].empty() || !a.password[1].empty(); }

bool MatchesAccount(const CardAccounts& a, const Credentials& entered) {
  for (int k = 0; k < 2; ++k) {
    if (a.password[k].empty()) continue;
    // The card's text is Latin-1, the entry UTF-8: a stored byte E9 must become C3 A9 to equal a
    // typed é.
    if (entered.userName == Latin1ToUtf8(a.userName[k]) && entered.password == Latin1ToUtf8(a.password[k])) return true;
  }
  return false;
}

PasswordCheck CheckCardPassword(const CardAccounts& accounts, const std::function<std::optional<Credentials>()>& ask) {
  if (!IsProtected(accounts)) return PasswordCheck::NotProtected;
  const std::optional<Credentials> entered = ask ? ask() : std::nullopt;
  if (!entered) return PasswordCheck::Cancelled;
  return MatchesAccount(accounts, *entered) ? PasswordCheck::Accepted : PasswordCheck::Refused;
}
