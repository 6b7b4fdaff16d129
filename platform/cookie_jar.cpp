/*
 * Keeps cookies in one list guarded by a mutex, at most one per slot, and translates them to and
 * from curl's text lines. Single reports from outside go through Store and Forget. A finished
 * request goes through ApplyTransfer, which compares two snapshots, changes the list under the
 * lock and calls the listeners after releasing it.
 */
#include "platform/cookie_jar.h"

#include <algorithm>
#include <charconv>

namespace kes {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsTrue(std::string_view field) {
  return Lower(field) == "true";
}

}  // namespace

// Value, expiry and the two flags are left out, so a=2 replaces a=1 in the same slot. The
// comparison is exact, so domains must already be in lower case.
bool Cookie::SameSlot(const Cookie& other) const {
  return name == other.name && domain == other.domain && hostOnly == other.hostOnly &&
         path == other.path;
}

// A host-only cookie a=1 for example.com with default fields gives example.com, FALSE, /, FALSE,
// 0, a, 1, joined by tabs.
std::string ToCookieListLine(const Cookie& c) {
  std::string line;
  if (c.httpOnly) line += kHttpOnlyPrefix;
  if (!c.hostOnly) line += '.';
  line += c.domain;
  line += c.hostOnly ? "\tFALSE\t" : "\tTRUE\t";
  line += c.path.empty() ? std::string("/") : c.path;
  line += c.secure ? "\tTRUE\t" : "\tFALSE\t";
  line += std::to_string(c.expires);
  line += '\t';
  line += c.name;
  line += '\t';
  line += c.value;
  return line;
}

std::optional<Cookie> FromCookieListLine(std::string_view line) {
  Cookie c;
  // Tested before the comment check, since this prefix also begins with "#".
  c.httpOnly = line.substr(0, kHttpOnlyPrefix.size()) == kHttpOnlyPrefix;
  if (c.httpOnly) {
    line.remove_prefix(kHttpOnlyPrefix.size());
  } else if (!line.empty() && line.front() == '#') {
    return std::nullopt;  // a comment line
  }
  std::vector<std::string_view> fields;
  // Six tabs must be present; a line with fewer is refused.
  for (int i = 0; i < 6; ++i) {
    auto tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);  // the value may be empty and holds no tab

  std::string_view domain = fields[0];
  while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
  if (domain.empty()) return std::nullopt;
  c.domain = Lower(domain);
  // The flag field alone decides this; the leading dots dropped above have no say.
  c.hostOnly = !IsTrue(fields[1]);
  c.path = fields[2].empty() ? std::string("/") : std::string(fields[2]);
  c.secure = IsTrue(fields[3]);
  auto [end, error] =
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), c.expires);
  // The number must fill the whole field: "12x" stops at the x and is refused, as is an empty
  // field.
  if (error != std::errc() || end != fields[4].data() + fields[4].size()) return std::nullopt;
  c.name = std::string(fields[5]);
  c.value = std::string(fields[6]);
  return c;
}

CookieJar& CookieJar::Session() {
  static CookieJar jar;
  return jar;
}

int CookieJar::Subscribe(Listener listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void CookieJar::Unsubscribe(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::vector<Cookie> CookieJar::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cookies_;
}

void CookieJar::Store(const Cookie& cookie) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(cookies_.begin(), cookies_.end(),
                         [&](const Cookie& held) { return held.SameSlot(cookie); });
  // Overwriting in place keeps the cookie's position in the list.
  if (it != cookies_.end()) {
    *it = cookie;
  } else {
    cookies_.push_back(cookie);
  }
}

void CookieJar::Forget(const Cookie& cookie) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(cookies_, [&](const Cookie& held) {
    return held.SameSlot(cookie) && held.value == cookie.value;
  });
}

void CookieJar::ApplyTransfer(const std::vector<Cookie>& before, const std::vector<Cookie>& after) {
  // The flag is true for a removal. With a=1 and b=1 before, and a=2 and c=1 after, the changes
  // are b removed, a replaced and c added.
  std::vector<std::pair<Cookie, bool>> changes;
  for (const Cookie& old : before) {
    bool kept = std::any_of(after.begin(), after.end(),
                            [&](const Cookie& now) { return now.SameSlot(old); });
    if (!kept) changes.emplace_back(old, true);
  }
  for (const Cookie& now : after) {
    auto it = std::find_if(before.begin(), before.end(),
                           [&](const Cookie& old) { return old.SameSlot(now); });
    // Compares every field, so a new expiry alone counts as a change.
    if (it == before.end() || !(*it == now)) changes.emplace_back(now, false);
  }
  if (changes.empty()) return;

  std::vector<Listener> listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [cookie, removed] : changes) {
      auto it = std::find_if(cookies_.begin(), cookies_.end(),
                             [&](const Cookie& held) { return held.SameSlot(cookie); });
      if (removed) {
        // Unlike Forget, this ignores the held value; if the slot is already empty, the listeners
        // are still told.
        if (it != cookies_.end()) cookies_.erase(it);
      } else if (it != cookies_.end()) {
        *it = cookie;
      } else {
        cookies_.push_back(cookie);
      }
    }
    // Copied under the lock, so that a listener which subscribes or unsubscribes does not disturb
    // the loop below.
    for (const auto& entry : listeners_) listeners.push_back(entry.second);
  }
  // Outside the lock: a listener may read the jar.
  for (const auto& [cookie, removed] : changes) {
    for (const auto& listener : listeners) listener(cookie, removed);
  }
}

void CookieJar::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Listeners stay subscribed.
  cookies_.clear();
}

}  // namespace kes
