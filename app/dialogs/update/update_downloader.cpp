/*
 * Downloads one https address at a time into a caller's device. Fetch builds a request with a
 * transfer timeout, no cache and peer verification against the system's certificates plus any
 * added ones. It then streams the reply through readyRead in a local event loop, stopping at
 * max_size. Afterwards it checks cancel, write failure, network error, status and final scheme, in
 * that order. Cancel aborts the reply that Fetch is waiting on.
 */
#include "app/dialogs/update/update_downloader.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

namespace dravik {

namespace {

constexpr int kTransferTimeoutMs = 30000;

}  // namespace

UpdateDownloader::UpdateDownloader() {
  // Refuses redirects from https to plain http. The replies are owned by the unique_ptr in Fetch,
  // not by the manager.
  manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  manager_.setAutoDeleteReplies(false);
}

void UpdateDownloader::AddTrustedCertificates(const QList<QSslCertificate>& certificates) {
  trusted_ += certificates;
}

void UpdateDownloader::Cancel() {
  cancelled_ = true;
  if (current_ != nullptr) current_->abort();
}

bool UpdateDownloader::Fetch(const QUrl& url, qint64 max_size, bool exact, QIODevice& sink,
                             QString& error) {
  if (url.scheme() != u"https") {
    error = QStringLiteral("%1 is not an https address").arg(url.toDisplayString());
    return false;
  }
  // Reset for each fetch, so a Cancel given between fetches does not stop the next one.
  cancelled_ = false;
  QNetworkRequest request(url);
  request.setTransferTimeout(kTransferTimeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!trusted_.isEmpty()) ssl.addCaCertificates(trusted_);
  request.setSslConfiguration(ssl);

  std::unique_ptr<QNetworkReply> reply(manager_.get(request));
  current_ = reply.get();
  qint64 received = 0;
  QString failure;
  QEventLoop loop;
  const auto take = [&] {
    if (!failure.isEmpty()) return;
    // Asks for one byte more than is still allowed, so an oversized body shows itself: with
    // max_size 100 and 100 already received, one more byte makes received 101 and the fetch fails.
    const QByteArray chunk = reply->read(std::max<qint64>(0, max_size - received + 1));
    received += chunk.size();
    if (received > max_size) {
      failure =
          QStringLiteral("%1 sends more than %2 bytes").arg(url.toDisplayString()).arg(max_size);
      reply->abort();
      return;
    }
    if (sink.write(chunk) != chunk.size()) {
      failure = QStringLiteral("cannot write the download: %1").arg(sink.errorString());
      reply->abort();
      return;
    }
    if (on_progress) on_progress(received, max_size);
  };
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished would never emit finished again, and exec would not return.
  if (!reply->isFinished()) loop.exec();
  // Bytes that arrived together with the finish may not have passed through readyRead yet.
  while (failure.isEmpty() && reply->bytesAvailable() > 0)
    take();
  current_ = nullptr;

  // Checked first because Cancel aborts the reply, and the abort's error would otherwise be
  // reported instead.
  if (cancelled_) {
    error = QStringLiteral("cancelled");
    return false;
  }
  if (!failure.isEmpty()) {
    error = failure;
    return false;
  }
  if (reply->error() != QNetworkReply::NoError) {
    error = QStringLiteral("%1: %2").arg(url.toDisplayString(), reply->errorString());
    return false;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Only 200 counts; any other status, even a success such as 206, fails.
  if (status != 200) {
    error = QStringLiteral("%1: HTTP status %2").arg(url.toDisplayString()).arg(status);
    return false;
  }
  if (reply->url().scheme() != u"https") {
    error = QStringLiteral("%1 was redirected to %2")
                .arg(url.toDisplayString(), reply->url().toDisplayString());
    return false;
  }
  if (exact && received != max_size) {
    error = QStringLiteral("%1 has %2 bytes instead of %3")
                .arg(url.toDisplayString())
                .arg(received)
                .arg(max_size);
    return false;
  }
  return true;
}

}  // namespace dravik
