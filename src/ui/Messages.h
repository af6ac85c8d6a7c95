// The program's own window messages. A message is delivered as a
// TMessageEvent; receivers handle it in customEvent().
#pragma once

#include <QEvent>
#include <QObject>

enum TMessageId : int {
  UM_SETLINE = 208,             // wParam: grid on (1) or off (0)
  UM_SETNAME = 209,             // wParam: element labels on or off
  UM_CHANGEMACHTAB = 210,       // take the scale from Machtab
  UM_SETBACKGROUNDCOLOR = 300,  // lParam: colour 0x00BBGGRR
  UM_SETAXISCOLOR = 301,        // lParam: colour
  UM_SETLABEL = 302,            // marker label mode
  UM_SETLEVEL = 303,            // marker level mode
  UM_SETPLOTS = 3063,           // run the plot selection dialog
  UM_AUTOSCALE = 3072,          // fit the value axis to the shown curves
  UM_STEPFREQUENCE = 3090,      // wParam: line index; plot → frame → table
  UM_SDEFINITION = 5001,        // table shows S
  UM_YDEFINITION = 5002,        // table shows Y
  UM_ZDEFINITION = 5003,        // table shows Z
  UM_ADEFINITION = 4740,        // table shows the chain (ABCD) matrix
  UM_REFRESHNOTIFY = 6300,      // rebuild from the data set; table → frame asks a refresh of all
  UM_RESHOW = 7500,             // the table refills itself
  UM_MAKECHILD = 7932,          // posted by the frame to itself: open the table window
  // Smith chart options, wParam: on (1) or off (0); the last takes no parameter.
  UM_SETGRIDY = 3400,           // admittance grid
  UM_SETCAPTION = 3401,         // numbers on the grid
  UM_SETPOLAR = 3402,           // polar grid
  UM_SETVSWR = 3403,            // circle of constant standing wave ratio through the marker
  UM_WHOLECHART = 3404,         // back to the whole chart (no magnification)
  UM_SETSMOOTH = 3500,          // wParam: curves antialiased from exact positions (1) or the plain pixel look (0)
  // Smith chart of a two-port: amplifier circles at the marker's frequency.
  UM_SETSTABILITYCIRCLES = 4602,  // wParam: source and load stability circles on (1) or off (0)
  UM_SETGAINCIRCLES = 4603,       // wParam: gain circles and the optimum match on (1) or off (0)
  UM_SETGAINCIRCLESTEP = 4604,    // wParam: step between the gain circles in tenths of a dB (1 … 100)
};

class TMessageEvent : public QEvent {
 public:
  TMessageEvent(int msg, quint32 wParam, qint32 lParam)
      : QEvent(EventType()), Msg(msg), WParam(wParam), LParam(lParam) {}
  static QEvent::Type EventType();

  const int Msg;
  const quint32 WParam;
  const qint32 LParam;
};

// Synchronous delivery; true when the receiver accepted the event.
bool SendMessage(QObject* to, int msg, quint32 wParam = 0, qint32 lParam = 0);
// Queued delivery (used for UM_MAKECHILD).
void PostMessage(QObject* to, int msg, quint32 wParam = 0, qint32 lParam = 0);

// The main frame: receiver of the children's messages (UM_STEPFREQUENCE,
// UM_REFRESHNOTIFY). Null while no frame exists; tests may point it at a recorder.
extern QObject* pStaticThis;
