#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>

class QIODevice;
class QNetworkReply;

namespace dravik {

// Fetches the files of an update over HTTPS: certificates checked, no redirect to anything
// less safe, never more bytes taken than announced. Waits in a local event loop, so the
// window stays usable and can cancel.
class UpdateDownloader {
 public:
  UpdateDownloader();

  // Certificates trusted besides the system's (a test server's).
  void AddTrustedCertificates(const QList<QSslCertificate>& certificates);
  void SetProxy(const QNetworkProxy& proxy) { manager_.setProxy(proxy); }

  // Bytes received so far and the total expected.
  std::function<void(qint64 received, qint64 total)> on_progress;

  // Writes the body of `url` to `sink`. `max_size` bytes at most; with `exact` the body must
  // have exactly that many. False with the reason in `error`.
  bool Fetch(const QUrl& url, qint64 max_size, bool exact, QIODevice& sink, QString& error);
  // Ends the fetch under way; it reports "cancelled".
  void Cancel();

 private:
  QNetworkAccessManager manager_;
  QList<QSslCertificate> trusted_;
  QNetworkReply* current_ = nullptr;
  bool cancelled_ = false;
};

}  // namespace dravik
