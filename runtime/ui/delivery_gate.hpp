// Whether events may reach the program: off for good once the program ends
// or fails, and while any window is being built.
#pragma once

namespace rt {

void StopEventDelivery();
bool EventDeliveryStopped();
bool DeliveryAllowed();
void ResumeEventDelivery();

// Holds delivery off while a window is built.
class BuildingWindow {
public:
    BuildingWindow();
    ~BuildingWindow();
    BuildingWindow(const BuildingWindow&) = delete;
    BuildingWindow& operator=(const BuildingWindow&) = delete;
};

}  // namespace rt
