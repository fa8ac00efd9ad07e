// User data of a movie or a track as the resource holds it, in the host's form.
#pragma once

#include "host/HostTypes.h"
#include "platform/movie/UserData.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

// Adds the items of a user data box after those `userData` has. An item whose type begins with
// 0xA9 and whose payload is a sequence of text records {length (16), language (16), text}, each
// language once, becomes an item of texts; every other item keeps its payload as bytes. Fewer
// than 8 zero bytes may end the box. -2002 for an item header that does not fit or other bytes
// after the last item.
[[nodiscard]] lv::OSErr AddUserData(const ResourceBox& udta, lv::UserDataRecord& userData);

}  // namespace lvp::resource
