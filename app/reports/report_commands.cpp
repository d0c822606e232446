#include "app/reports/report_commands.h"

#include "app/reports/measurement_report.h"

namespace dravik {

ReportCommands::ReportCommands(ReportContext context)
    : context_(std::move(context)), report_(std::make_unique<MeasurementReport>(context_)) {}

ReportCommands::~ReportCommands() = default;

void ReportCommands::ListeDrucken() {
  report_->ListeDrucken();
}

}  // namespace dravik
