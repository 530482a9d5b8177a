# The media control operations that hand work on: operation 74 submits a
# blind-media inventory task of slot 5 of TapeLib1 (a row of Tasks, the job
# service told through a recorded notice, the inventory audited); 163 picks
# medium 1 for refreshing (no medium depends on it: no dependent-media
# reply); 169 asks the server of TapeLib1's controller (ma1) to prefetch
# medium 000001L8 over ssh: the command is recorded as an argument vector
# but not run (commands are off in the demo), so the prefetch fails and
# mmhost exits 1.
request "submit an inventory task of slot 5 of TapeLib1" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 4106=i:2 4108=i:1 8329=is:5:S5 4001=i:74
request "pick medium 1 for refreshing" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 4114=i:1 4001=i:163
request "prefetch 000001L8 on TapeLib1 (commands off: recorded, not run; exit status 1)" 1 \
  bin --db "$DB" --user 2 onMsgMediaControl 4108=i:1 2251=s:000001L8 4001=i:169
