/*
 * Asks Qt Network for the system's reachability and treats each case it cannot decide, such as a
 * missing backend, as connected.
 */
#include "document/InternetState.h"

#include <QCoreApplication>

bool ReachabilityMeansConnected(QNetworkInformation::Reachability r)
{
    return r != QNetworkInformation::Reachability::Disconnected;
}

bool InternetConnected()
{
    // The system's view alone: no server is asked.
    if (!QCoreApplication::instance())
        return true;
    // The first successful load creates the instance, and later calls reuse it.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return ReachabilityMeansConnected(info->reachability());
}
