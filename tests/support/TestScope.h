// An object that lives exactly as long as the running widget test. Timers and
// connections a test leaves behind must use it as their context: when the
// test ends it is deleted, and Qt drops them, so a late timer never runs a
// lambda whose captured references point into a finished test's stack.
#pragma once

class QObject;

QObject* TestScope();
