# Headers precompiled once per build (see KOLDRAN_PCH in CMakeLists.txt).
# The Qt headers the window floors include, and the standard headers they use most.
set(KOLDRAN_PCH_QT
  <QAbstractItemView> <QAbstractListModel> <QAction> <QApplication> <QBitmap> <QBuffer> <QByteArray>
  <QCheckBox> <QClipboard> <QCloseEvent> <QColor> <QColorDialog> <QComboBox> <QCommandLineParser>
  <QCoreApplication> <QDBusConnection> <QDBusContext> <QDBusError> <QDBusMessage>
  <QDBusPendingCallWatcher> <QDBusPendingReply> <QDBusServiceWatcher> <QDateTime> <QDialog>
  <QDialogButtonBox> <QDir> <QDoubleSpinBox> <QDragEnterEvent> <QDropEvent> <QEvent> <QEventLoop>
  <QFile> <QFileDialog> <QFileInfo> <QFileSystemWatcher> <QFocusEvent> <QFont> <QFontMetrics>
  <QFontMetricsF> <QFormLayout> <QFrame> <QGridLayout> <QGroupBox> <QGuiApplication> <QHBoxLayout>
  <QHash> <QHeaderView> <QIcon> <QImage> <QInputDialog> <QItemSelectionModel> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QJsonParseError> <QKeyEvent> <QKeySequence> <QLabel> <QLibraryInfo>
  <QLine> <QLineEdit> <QLineF> <QList> <QListView> <QListWidget> <QLocale> <QMainWindow> <QMdiArea>
  <QMdiSubWindow> <QMenu> <QMenuBar> <QMessageBox> <QMimeData> <QMouseEvent> <QObject> <QPageLayout>
  <QPageSize> <QPagedPaintDevice> <QPaintDevice> <QPainter> <QPainterPath> <QPdfWriter> <QPoint>
  <QPointF> <QPointer> <QPolygon> <QPolygonF> <QPrinter> <QPrinterInfo> <QProgressDialog>
  <QPushButton> <QRadioButton> <QRect> <QRectF> <QRegion> <QScreen> <QScrollBar> <QSettings> <QSize>
  <QSizeF> <QSpinBox> <QStandardPaths> <QString> <QStringList> <QStyle> <QStyledItemDelegate>
  <QSvgGenerator> <QSvgRenderer> <QTableWidget> <QTemporaryFile> <QThread> <QTimer> <QToolButton>
  <QTransform> <QTranslator> <QUndoCommand> <QUndoStack> <QUrl> <QVBoxLayout> <QWheelEvent> <QWidget>
  <QWindow> <Qt>
  <algorithm> <cmath> <functional> <memory> <optional> <string> <utility> <vector>)
# GoogleTest, Qt and QtTest for the widget test programs.
set(KOLDRAN_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <string> <vector>)
set(KOLDRAN_PCH_GTEST_QT ${KOLDRAN_PCH_GTEST} ${KOLDRAN_PCH_QT}
  <QAbstractButton> <QAbstractSpinBox> <QDBusConnectionInterface> <QDBusReply> <QElapsedTimer>
  <QProcess> <QProcessEnvironment> <QRegularExpression> <QSignalSpy> <QTemporaryDir> <QTest>
  <QXmlStreamReader>
)

# koldran_pch(NAME HEADERS header... [LIBS lib...] [DEFINITIONS def...]): an
# object library that only makes the precompiled header of HEADERS; targets
# compiled with the same flags (the same libraries and definitions) reuse it
# through target_precompile_headers(... REUSE_FROM NAME).
function(koldran_pch name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS;DEFINITIONS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/generated/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()
