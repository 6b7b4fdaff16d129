#pragma once
// Joins the browsers' cookie store and the tool's own requests into one web session.
class QWebEngineProfile;

namespace kes::qt {

// Called once with the profile that all embedded browsers share, before any page loads.
void BridgeCookies(QWebEngineProfile* profile);

}  // namespace kes::qt
