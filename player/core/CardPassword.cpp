#include "player/core/CardPassword.h"

namespace {

// Latin-1 bytes as UTF-8, so that the stored text compares with what was typed.
std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

bool IsProtected(const CardAccounts& a) { return !a.password[0].empty() || !a.password[1].empty(); }

bool MatchesAccount(const CardAccounts& a, const Credentials& entered) {
  for (int k = 0; k < 2; ++k) {
    if (a.password[k].empty()) continue;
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
