// Client of the companion calculation server on the D-Bus session bus.
#pragma once

#include <QObject>
#include <QString>

class TDdeClient : public QObject {
  Q_OBJECT
 public:
  explicit TDdeClient(QObject* parent = nullptr);
  ~TDdeClient() override;

  // Connects, requests the item "Refresh" and starts the advise loop. False
  // when the session bus cannot be reached.
  bool Start();

 signals:
  // A data file path from the server (request answer or advise data).
  void DataReceived(const QString& path);
  // The server went away ("Disconnected.").
  void Disconnected();
  // A transport error ("DDE error").
  void Error();
};
