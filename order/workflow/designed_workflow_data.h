#pragma once

// The designed product kinds' workflows, for the order model's look-ups.
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
