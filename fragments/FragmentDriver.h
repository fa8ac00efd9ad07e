// The fragment import's entries that the 3GPP importer reaches: MFH_Import at the end of an
// import, MFH_Idle and MFH_LoadState from its idle and load-state selectors, MFH_Dispose from
// Close. The records and the operations behind them are in FragmentState.h.
#pragma once

#include "fragments/FragmentState.h"
