/*
 * Delivers the program's message ids as custom events, either at once or through the event queue,
 * and ignores a null receiver.
 */
#include "ui/Messages.h"

#include <QCoreApplication>

QObject* pStaticThis = nullptr;

QEvent::Type TMessageEvent::EventType() {
  // The type is registered on the first call only, so every TMessageEvent shares one id.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool SendMessage(QObject* to, int msg, quint32 wParam, qint32 lParam) {
  if (!to) return false;
  TMessageEvent event(msg, wParam, lParam);
  // sendEvent returns after delivery, so a stack event is enough here, whereas postEvent takes a
  // heap event it then owns.
  return QCoreApplication::sendEvent(to, &event);
}

void PostMessage(QObject* to, int msg, quint32 wParam, qint32 lParam) {
  if (to) QCoreApplication::postEvent(to, new TMessageEvent(msg, wParam, lParam));
}
