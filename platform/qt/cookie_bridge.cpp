#include "platform/qt/cookie_bridge.h"

#include <QDateTime>
#include <QMetaObject>
#include <QNetworkCookie>
#include <QPointer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <algorithm>

#include "platform/cookie_jar.h"
#include "platform/qt/qt_strings.h"

namespace kes::qt {
namespace {

// The browser names a domain cookie by its domain with a leading dot, a host-only cookie by the
// bare host.
Cookie FromBrowser(const QNetworkCookie& c) {
  Cookie out;
  out.name = FromBytes(c.name());
  out.value = FromBytes(c.value());
  QString domain = c.domain();
  out.hostOnly = !domain.startsWith(QLatin1Char('.'));
  while (domain.startsWith(QLatin1Char('.'))) domain.remove(0, 1);
  out.domain = domain.toLower().toStdString();
  out.path = c.path().isEmpty() ? std::string("/") : c.path().toStdString();
  out.secure = c.isSecure();
  out.httpOnly = c.isHttpOnly();
  if (!c.isSessionCookie()) {
    // A lasting cookie must not turn into a session cookie (0) on the way.
    out.expires = std::max<qint64>(1, c.expirationDate().toSecsSinceEpoch());
  }
  return out;
}

// The browser takes a cookie as a response of its origin would set it. Without a domain
// attribute it becomes host-only for the origin's host; a Secure cookie needs a secure origin.
QNetworkCookie ToBrowser(const Cookie& c, bool expire) {
  QNetworkCookie out(Bytes(c.name), Bytes(c.value));
  if (!c.hostOnly) out.setDomain(QStringLiteral(".") + QString::fromStdString(c.domain));
  out.setPath(QString::fromStdString(c.path));
  out.setSecure(c.secure);
  out.setHttpOnly(c.httpOnly);
  if (expire) {
    // An already expired cookie takes exactly this cookie's slot away and stores nothing.
    out.setExpirationDate(QDateTime::fromSecsSinceEpoch(86400, Qt::UTC));
  } else if (c.expires != 0) {
    out.setExpirationDate(QDateTime::fromSecsSinceEpoch(c.expires, Qt::UTC));
  }
  return out;
}

QUrl OriginOf(const Cookie& c) {
  QUrl url;
  url.setScheme(c.secure ? QStringLiteral("https") : QStringLiteral("http"));
  url.setHost(QString::fromStdString(c.domain));
  url.setPath(QStringLiteral("/"));
  return url;
}

void PushToBrowser(QWebEngineCookieStore* store, const Cookie& c, bool removed) {
  const QUrl origin = OriginOf(c);
  store->setCookie(ToBrowser(c, removed), origin);
}

}  // namespace

void BridgeCookies(QWebEngineProfile* profile) {
  QWebEngineCookieStore* store = profile->cookieStore();
  CookieJar& jar = CookieJar::Session();

  // What pages set, replace and remove goes into the session at once. A replaced cookie comes
  // as a removal of the old value and then the new one; Forget leaves a newer value alone.
  QObject::connect(store, &QWebEngineCookieStore::cookieAdded, store,
                   [](const QNetworkCookie& c) { CookieJar::Session().Store(FromBrowser(c)); });
  QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, store,
                   [](const QNetworkCookie& c) { CookieJar::Session().Forget(FromBrowser(c)); });

  // What the tool's own requests change goes to the browser, in the store's own thread. The
  // browser's echo of it only stores the same cookie again, which tells nobody.
  QPointer<QWebEngineCookieStore> guarded(store);
  const int listener = jar.Subscribe([guarded](const Cookie& c, bool removed) {
    if (!guarded) return;
    QMetaObject::invokeMethod(guarded.data(), [guarded, c, removed] {
      if (guarded) PushToBrowser(guarded.data(), c, removed);
    });
  });
  QObject::connect(store, &QObject::destroyed,
                   [listener] { CookieJar::Session().Unsubscribe(listener); });

  // The session may already hold cookies (requests made before the browsers existed), and the
  // store may hold some the session has not heard of.
  for (const Cookie& c : jar.All()) PushToBrowser(store, c, false);
  store->loadAllCookies();
}

}  // namespace kes::qt
