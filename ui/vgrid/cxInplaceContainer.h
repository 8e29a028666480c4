#pragma once
// The in-place edit container that grids are built on: the editing control,
// its items bound to editor properties and to a data controller, the
// controllers of keys, mouse, focus and the in-place editor, and the view
// info with its painter and styles.

#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerController.h"
#include "ui/vgrid/cxInplaceContainerData.h"
#include "ui/vgrid/cxInplaceContainerDrag.h"
#include "ui/vgrid/cxInplaceContainerItems.h"
#include "ui/vgrid/cxInplaceContainerOptions.h"
#include "ui/vgrid/cxInplaceContainerViewInfo.h"
