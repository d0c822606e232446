#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>
#include <memory>

namespace dravik::testing {

// A small HTTPS server on 127.0.0.1 for the update tests: it answers each path from a table,
// on the test's own event loop, with a certificate that only the test trusts.
class HttpsTestServer {
 public:
  struct Response {
    int status = 200;
    QByteArray body;
    // Each header line must end in CRLF, because the block is inserted as is before the blank
    // line.
    QByteArray extra_headers;  // "Name: value\r\n" lines
  };

  // DRAVIK_TEST_DATA_DIR must come from the build as a string literal.
  static QString FixturePath(const char* name) {
    return QStringLiteral(DRAVIK_TEST_DATA_DIR "/app/dialogs/fixtures/") +
           QString::fromLatin1(name);
  }
  static QList<QSslCertificate> Certificate() {
    return QSslCertificate::fromPath(FixturePath("update_server.crt"));
  }

  bool Start() {
    QFile key_file(FixturePath("update_server.key"));
    if (!key_file.open(QIODevice::ReadOnly)) return false;
    // The key is read as an elliptic-curve key. If the key or the certificate cannot be loaded,
    // Start returns false.
    const QSslKey key(&key_file, QSsl::Ec);
    const QList<QSslCertificate> certificate = Certificate();
    if (key.isNull() || certificate.isEmpty()) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate.front());
    config.setPrivateKey(key);
    // The server does not ask clients for a certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_,
                     [this] { Accept(); });
    // Port 0 lets the OS pick a free port; Url and Port report the one chosen.
    return server_.listen(QHostAddress::LocalHost, 0);
  }
  void Stop() { server_.close(); }

  QUrl Url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  quint16 Port() const { return server_.serverPort(); }

  // A later Serve for the same path replaces the earlier response.
  void Serve(const QString& path, Response response) { routes_[path] = std::move(response); }
  void Serve(const QString& path, const QByteArray& body) { routes_[path] = {200, body, {}}; }
  // Holds every requested path in arrival order, including the ones answered with 404.
  QStringList requested;

 private:
  void Accept() {
    while (QTcpSocket* tcp = server_.nextPendingConnection()) {
      auto* socket = qobject_cast<QSslSocket*>(tcp);
      auto buffer = std::make_shared<QByteArray>();
      // The buffer is shared by the readyRead calls of one socket, so a header block split across
      // reads is joined before it is answered. Any request body is ignored.
      QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> request_line = buffer->left(buffer->indexOf("\r\n")).split(' ');
        // The path is the second word of the request line ("GET /a?b HTTP/1.1" gives "/a?b"), so a
        // query string must be part of the route key.
        const QString path = request_line.size() > 1 ? QString::fromLatin1(request_line[1]) : "/";
        requested.append(path);
        const Response response = routes_.value(path, Response{404, "not found", {}});
        // The reason phrase is a fixed placeholder. Content-Length is taken from the body, and the
        // connection is closed right after the write.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n" +
                         "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n" +
                         "Connection: close\r\n" + response.extra_headers + "\r\n" + response.body;
        socket->write(out);
        socket->disconnectFromHost();
        buffer->clear();
      });
      // Each socket deletes itself once the client is disconnected.
      QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  QSslServer server_;
  QHash<QString, Response> routes_;
};

}  // namespace dravik::testing
