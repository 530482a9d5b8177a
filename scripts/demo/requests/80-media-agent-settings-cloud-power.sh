# ma1, a cloud virtual machine, made power managed by the operator, who
# manages ma1 through the group "Storage operators"
# (onMsgSetCloudVMManagementInfoReq: its power management row written with
# the managed bit, power management left off, the change audited).
request "ma1 made power managed by the operator" 0 \
  xml --db "$DB" --user 2 onMsgSetCloudVMManagementInfoReq "$REQUESTS/media-agent-settings-cloud-power-managed.xml"
