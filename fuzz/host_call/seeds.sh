#!/usr/bin/env bash
# Writes the seed corpus of the host-call fuzz target (corpus/), one file per
# line of the seed list below, in the target's input form (target.cpp).
# Each line is   NAME USER JOB_CONTEXT HANDLER ITEM...   with the items as on
# mmhost's command line: TYPE=i:N, TYPE=l:N, TYPE=s:TEXT, TYPE=t:TEXT,
# TYPE=is:N:TEXT, TYPE=x:HEX for a handler that reads elements, 32-bit words
# for a lookup handler (no spaces inside an item).  The handler is named as
# in kHandlers of target.cpp, whose order gives its byte.  Files of findings
# (other names) are left as they are.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C

# The seeds: requests of the handler tests, on the ids of the demo database
# and of rows.sql (users 1 administrator, 2 operator of library 1, 3 viewer).
SEEDS=$(cat <<'EOF'
libctl_no_elements 3 0 onMsgLibraryControl
libctl_mark_fixed 2 0 onMsgLibraryControl 4108=i:1 4001=i:86
libctl_mark_fixed_job_context 2 1 onMsgLibraryControl 4108=i:1 4001=i:86
libctl_guard_refused 3 0 onMsgLibraryControl 2049=is:1:TapeLib1 4001=i:86
libctl_library_id_after_refused 2 0 onMsgLibraryControl 4108=i:2 4108=i:1 4001=i:86
libctl_two_operations 2 0 onMsgLibraryControl 4108=i:1 4001=i:86 4001=i:9
libctl_unknown_operation 2 0 onMsgLibraryControl 4108=i:1 4001=i:123 9152=i:50
libctl_not_available 2 0 onMsgLibraryControl 4108=i:1 4001=i:12
libctl_pool_of_other_library 2 0 onMsgLibraryControl 4108=i:1 8124=x:0200000005000000
libctl_threshold_first 2 0 onMsgLibraryControl 9152=i:50
libctl_domain_check 1 0 onMsgLibraryControl 4060=x:00000000010000000000000000000000 4001=i:8
libctl_schedule_ends_walk 2 0 onMsgLibraryControl 4108=i:1 4060=x:0000000000000000 4001=i:86
libctl_device_controller 1 0 onMsgLibraryControl 4108=i:2 8085=is:1:x 8409=is:7:disk7 8431=x:0100000009000000
libctl_threshold_then_variation 2 0 onMsgLibraryControl 4108=i:1 9152=i:70 9153=i:10
libctl_variation_alone 2 0 onMsgLibraryControl 4108=i:1 9153=i:5
libctl_variation_lowest_integer 2 0 onMsgLibraryControl 4108=i:1 9153=i:-2147483648
libctl_chunk_size_cleared 1 0 onMsgLibraryControl 4108=i:2 8085=is:2:x 9211=i:0
libctl_chunk_size_set 1 0 onMsgLibraryControl 4108=i:2 8085=is:1:x 9211=i:64
libctl_action_fails 2 0 onMsgLibraryControl 4108=i:1 9152=i:70 4001=i:9 9211=i:5
libctl_pool_rename 2 0 onMsgLibraryControl 4108=i:1 8061=is:1:poolX 8118=i:0
libctl_pool_switch 2 0 onMsgLibraryControl 4108=i:1 8124=x:0100000006000000
libctl_cap_for_action 2 0 onMsgLibraryControl 4108=i:1 8149=x:00000000030000004341502d3200
libctl_enable_controller 2 0 onMsgLibraryControl 4108=i:1 8081=i:1 8215=is:1:lcp1 8349=i:1 4001=i:73
libctl_switch_control 2 0 onMsgLibraryControl 4108=i:1 8353=i:1 8354=i:2 4001=i:75
libctl_reset_controller 2 0 onMsgLibraryControl 4108=i:1 8215=is:1:lcp1 4001=i:77
libctl_mark_exported 2 0 onMsgLibraryControl 4108=i:1 4118=s:Vault 8107=is:12:box 4001=i:87
libctl_scheduled_threshold 2 0 onMsgLibraryControl 4108=i:1 4060=x:00000000010000000000000000000000 9152=i:70 4001=i:8
libctl_scheduled_controller 2 0 onMsgLibraryControl 4108=i:1 4060=x:00000000010000000000000000000000 9152=i:70 8081=i:1 8215=is:1:lcp1 8349=i:1 4001=i:73
libctl_bad_destination 2 0 onMsgLibraryControl 4108=i:1 8464=x:000000000200000000 4001=i:86
params_get_all 1 0 onMsgGetMediaMgrParameters 0
params_get_viewer 3 0 onMsgGetMediaMgrParameters 0
params_set_parameter 1 0 onMsgSetMediaMgrParameters 9137=is:64:MMS2_CONFIG_MAX_THREAD_COUNT
params_set_unknown_parameter 1 0 onMsgSetMediaMgrParameters 9137=is:1:MMS2_CONFIG_NOT_THERE
params_set_multi_site 1 0 onMsgSetMediaMgrParameters 9137=is:1:MMS2_CONFIG_SNAP_MULTI_TENANT_SITE
params_set_aux_copy 1 0 onMsgSetMediaMgrParameters 9137=is:1:MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA
params_set_drive_threshold 1 0 onMsgSetMediaMgrParameters 7125=x:ffffffff0a000000f40100000200000032000000ffffffffffffffff58020000c02709007800000001000000
params_set_media_threshold 1 0 onMsgSetMediaMgrParameters 7124=x:ffffffff330000000500000005000000fa000000ffffffffffffffff204e0000010000006e616d65206e6f742072656164
params_set_media_refused 3 0 onMsgSetMediaMgrParameters 7124=x:ffffffff630000000500000005000000fa000000ffffffffffffffff204e0000010000006e616d65206e6f742072656164
params_set_library_threshold 1 0 onMsgSetMediaMgrParameters 8363=x:15000000e803000006000000640000000100000053435349
params_set_switch_add 1 0 onMsgSetMediaMgrParameters 8901=s:root 8902=t:10.1.1.1 8904=x:ffffffff010000006661627269632d6200 8903=x:00112233
params_set_switch_update 1 0 onMsgSetMediaMgrParameters 8901=t:operator 8904=x:01000000040000006661627269632d613200 8903=x:
params_set_switch_delete 1 0 onMsgSetMediaMgrParameters 8904=x:01000000020000006661627269632d6100
mactl_no_elements 3 0 onMsgMediaAgentControl
mactl_refused 3 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 4001=i:15
mactl_description 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 8153=s:Primary 8153=s:Agent 4001=i:15
mactl_attributes 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 8147=i:16389 8148=i:7200 4001=i:15
mactl_reservations_interface 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 9155=i:9 2374=is:0:eth1 4001=i:15
mactl_staging_path 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 9495=is:1:/s/ 4001=i:15
mactl_rename_first 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 7915=is:1:ma1b 7916=is:1:ma1b.example.test 4001=i:1
mactl_rename_second 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 7919=is:1:ma1new 4001=i:2 4001=i:15
mactl_actions 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 7164=s:/patches 7168=i:2 8059=i:5 9775=x:00f1536503000000
mactl_document 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 9002=x:3c45564775695f47656e65726963584d4c436c69656e7450726f70657274793e3c72656769737472795461736b526573703e3c636c69656e7420636c69656e7449643d2231222f3e3c66332066313d226b222066323d225245475f535a222066333d2276222066343d22536f667477617265222f3e3c2f72656769737472795461736b526573703e3c2f45564775695f47656e65726963584d4c436c69656e7450726f70657274793e00
mactl_devices 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 4001=i:58 4001=i:71
mactl_index_cache 2 0 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 8034=s:/idx/ 15915=x:010000001e00000028000000 4001=i:156
mactl_online_refused 3 0 onMsgMediaAgentControl 7460=i:1 4001=i:15
mountpaths_list 1 0 onMsgGetMountPaths 0 5 3 0
mountpaths_list_of_ma2 3 0 onMsgGetMountPaths 0 5 10 2
mountpaths_properties 1 0 onMsgGetMountPathProperties 0 0 51
mountpaths_device_paths 1 0 onMsgGetDevicePathsForMountpoint 0 51
mountpaths_unknown_device_paths 1 0 onMsgGetDevicePathsForMountpoint 0 999
libviews_properties_tape 1 0 onMsgGetLibraryProperties 0 0 1 1
libviews_properties_disk 1 0 onMsgGetLibraryProperties 0 0 2 3
libviews_properties_no_type 1 0 onMsgGetLibraryProperties 0 0 1 4294967295
libviews_list_all 3 0 onMsgGetLibraries 0 0 0 0 4294967295
libviews_list_media_agent 1 0 onMsgGetLibraries 0 1 0 0 0
libviews_list_capabilities 2 0 onMsgGetLibraries 0 0 2 10 3
EOF
)

handlers=()
while IFS= read -r name; do handlers+=("$name"); done < <(
  sed -n '/^const Handler kHandlers\[\] = {/,/^};/p' target.cpp | grep -o '"EvMediaMgr::[A-Za-z0-9_]*"' |
    tr -d '"' | sed 's/^EvMediaMgr:://')

handlerByte() {
  local i
  for i in "${!handlers[@]}"; do
    if [ "${handlers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo "seeds.sh: $1 is not in kHandlers of target.cpp" >&2
  exit 1
}

# N as WIDTH little-endian bytes.
le() {
  local value=$1 width=$2 i
  for ((i = 0; i < width; i++)); do printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"; done
}

# The data of one element item (TYPE=KIND:VALUE without TYPE=).
elementData() {
  local kind=${1%%:*} value=${1#*:}
  case "$kind" in
    i) le "$value" 4 ;;
    l) le "$value" 8 ;;
    s) printf '%s\0' "$value" ;;
    t) printf '%s' "$value" ;;
    is) le "${value%%:*}" 4; printf '%s\0' "${value#*:}" ;;
    x) local k; for ((k = 0; k < ${#value}; k += 2)); do printf "\\x${value:k:2}"; done ;;
    *) echo "seeds.sh: unknown kind in $1" >&2; exit 1 ;;
  esac
}

mkdir -p corpus
data=$(mktemp)
trap 'rm -f "$data"' EXIT
while read -r name user job handler items; do
  [ -n "$name" ] || continue
  out=corpus/$name
  {
    le "$(handlerByte "$handler")" 1
    le "$user" 1
    le "$job" 1
    for item in $items; do
      if [[ "$item" == *=* ]]; then
        elementData "${item#*=}" > "$data"
        le "${item%%=*}" 4
        le "$(stat -c %s "$data")" 2
        cat "$data"
      else
        le "$item" 4
      fi
    done
  } > "$out"
done <<< "$SEEDS"
