#include "shell/DdeClient.h"

TDdeClient::TDdeClient(QObject* parent) : QObject(parent) {}
TDdeClient::~TDdeClient() = default;
bool TDdeClient::Start() { return true; }
