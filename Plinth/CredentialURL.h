#pragma once

class QUrl;

// Whether a password or a token may travel to `url` with every request: over https, or over
// plain http to this machine itself.
bool credentialsMayTravelTo(const QUrl& url);
