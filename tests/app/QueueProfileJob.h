#pragma once
// Queues job row 0 with a profile's default settings, as the convert dialog
// saves them: ASource converted to AOutput. Shared by the job road's tests
// and the helper program that runs the road in a process of its own.

#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"

// False, with nothing queued, when the profile is unknown or does not parse.
inline bool QueueProfileJob(const String& AProfile, const String& ASource, const String& AOutput) {
  const Integer profile = ProfileTable::FindProfile(AProfile);
  TGridRows grid;
  if (profile < 0 || !ProfileGrid::ParseProfileToGrid(grid, AProfile)) return false;
  JobTable::SaveGridToJob(grid, 0, profile);
  ListviewItemsInfo& job = JobTable::Job(0);
  job.SourceFile = ASource;
  job.OutputFile = AOutput;
  TJobRecord& record = JobTable::Record(0);
  record.Kind = TJobKind::Convert;
  record.Output = ProfileTable::MagicTable(profile).OutFormat;
  record.Source = ASource;
  return true;
}
