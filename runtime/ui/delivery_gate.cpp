/*
 * Combines two independent holds on event delivery: a stop flag and a count of windows being
 * built.
 */
#include "runtime/ui/delivery_gate.hpp"

namespace rt {
namespace {

bool g_deliveryStopped = false;
// A count, so nested builds hold delivery until the outermost ends.
int g_building = 0;

}  // namespace

BuildingWindow::BuildingWindow() { ++g_building; }
BuildingWindow::~BuildingWindow() { --g_building; }

void StopEventDelivery() { g_deliveryStopped = true; }
bool EventDeliveryStopped() { return g_deliveryStopped; }
bool DeliveryAllowed() { return !g_deliveryStopped && g_building == 0; }
void ResumeEventDelivery() { g_deliveryStopped = false; }

}  // namespace rt
