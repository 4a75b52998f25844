#pragma once
// Whether the system reports a network connection (Qt Network, so it stays out
// of the widget-free library).

#include <QNetworkInformation>

// False only when the system reports that there is no network connection;
// True when it reports one or cannot tell. No server is contacted.
bool InternetConnected();
// The rule behind InternetConnected: only Disconnected means "not connected".
bool ReachabilityMeansConnected(QNetworkInformation::Reachability r);
