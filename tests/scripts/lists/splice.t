# splice in every argument shape, in list, scalar and void context.

=== splice with only the array empties it and returns everything
--- e
@a = (1, 2, 3); @r = splice(@a); print scalar(@a), ":@r\n";
--- stdout
0:1 2 3

=== splice with only the array in scalar context gives the last element
--- e
@a = (1, 2, 3); $r = splice(@a); print "$r ", scalar(@a), "\n";
--- stdout
3 0

=== offset past the end appends and removes nothing
--- e
@a = (1, 2); @r = splice(@a, 5, 0, 'x', 'y'); print "@a|@r|\n";
@b = (1, 2); @r = splice(@b, 5, 2, 'z'); print "@b|@r|\n";
--- stdout
1 2 x y||
1 2 z||

=== negative length leaves that many elements at the end
--- e
@a = (1, 2, 3, 4, 5, 6); @r = splice(@a, 1, -2); print "@a|@r\n";
--- stdout
1 5 6|2 3 4

=== negative length past the offset removes nothing
--- e
@a = (1, 2, 3); @r = splice(@a, 1, -10); print "@a|@r|\n";
--- stdout
1 2 3||

=== negative offset counts from the end
--- e
@a = (1, 2, 3, 4, 5); @r = splice(@a, -2); print "@a|@r\n";
@b = (1, 2, 3, 4, 5); @r = splice(@b, -3, 1, 'x', 'y'); print "@b|@r\n";
--- stdout
1 2 3|4 5
1 2 x y 4 5|3

=== negative offset before the first element dies with the offset as written
--- e
@a = (1, 2); splice(@a, -5, 1); print "not reached\n";
--- stderr
Modification of non-creatable array value attempted, subscript -5 at -e line 1.
--- status 255

=== the offset error is catchable
--- e
@a = (1, 2); eval { splice(@a, -3) }; print $@; print "@a\n";
--- stdout
Modification of non-creatable array value attempted, subscript -3 at -e line 1.
1 2

=== scalar splice that removes nothing yields undef
--- e
@a = (1, 2); $r = splice(@a, 1, 0, 'x'); print defined($r) ? "def" : "undef", " @a\n";
--- stdout
undef 1 x 2

=== scalar splice yields the last removed element
--- e
@a = (1, 2, 3, 4, 5); $r = splice(@a, 1, 2); print "$r @a\n";
--- stdout
3 1 4 5

=== void splice
--- e
@a = (1, 2, 3, 4, 5); splice(@a, 1, 2); print "@a\n";
--- stdout
1 4 5

=== length past the end removes the rest
--- e
@a = (1, 2, 3); @r = splice(@a, 1, 10); print "@a|@r\n";
--- stdout
1|2 3

=== equal-length replacement in the middle
--- e
@a = (1, 2, 3, 4, 5); @r = splice(@a, 1, 2, 'x', 'y'); print "@a|@r\n";
--- stdout
1 x y 4 5|2 3

=== growing near the end moves the tail
--- e
@a = (1, 2, 3, 4, 5); splice(@a, 3, 1, 'a', 'b', 'c'); print "@a\n"; print scalar(@a), " $#a $a[-1]\n";
--- stdout
1 2 3 a b c 5
7 6 5

=== shrinking near the front moves the head
--- e
@a = (1, 2, 3, 4, 5, 6, 7, 8); @r = splice(@a, 1, 3, 'x'); print "@a|@r\n";
push @a, 9; unshift @a, 0; print "@a\n"; print shift(@a), pop(@a), " ", scalar(@a), "\n";
--- stdout
1 x 5 6 7 8|2 3 4
0 1 x 5 6 7 8 9
09 6

=== shrinking near the end moves the tail
--- e
@a = (1, 2, 3, 4, 5, 6, 7, 8); splice(@a, 5, 2); print "@a\n"; push @a, 'z'; print "@a\n";
--- stdout
1 2 3 4 5 8
1 2 3 4 5 8 z

=== at offset 0 removing more than inserting advances the front
--- e
@a = (1, 2, 3, 4, 5); splice(@a, 0, 2, 'a'); print "@a\n"; $a[5] = 'e'; print scalar(@a), "\n";
--- stdout
a 3 4 5
6

=== at offset 0 inserting reuses the room left by earlier removals
--- e
@a = (1, 2, 3, 4, 5); splice(@a, 0, 2); splice(@a, 0, 0, 'a', 'b'); print "@a\n";
--- stdout
a b 3 4 5

=== at offset 0 inserting more than the room shifts the whole array
--- e
@a = (1, 2, 3); splice(@a, 0, 1); splice(@a, 0, 0, 'a', 'b', 'c'); print "@a\n";
@b = (1, 2); splice(@b, 0, 0, 'x', 'y', 'z'); print "@b\n";
--- stdout
a b c 2 3
x y z 1 2

=== replacement items taken from the array itself
--- e
@a = (1, 2, 3, 4); splice(@a, 0, 2, @a); print "@a\n";
@b = (1, 2, 3, 4); splice(@b, 1, 3, $b[3]); print "@b\n";
@c = (1, 2, 3); splice(@c, 1, 1, @c, @c); print "@c\n";
--- stdout
1 2 3 4 3 4
1 4
1 1 2 3 1 2 3 3

=== replacements are copies
--- e
$x = 'old'; @a = (1, 2); splice(@a, 1, 0, $x); $x = 'new'; print "@a\n";
--- stdout
1 old 2

=== removed elements survive the splice
--- e
@a = ('a', 'b', 'c'); @r = splice(@a, 0, 2, 'x'); @a = (); print "@r\n";
--- stdout
a b

=== splice into an empty array
--- e
@a = (); splice(@a, 0, 0, 1, 2); print "@a\n"; @b = (); @r = splice(@b, 0, 3); print scalar(@r), scalar(@b), "\n";
--- stdout
1 2
00

=== splice of an empty array in scalar context
--- e
@a = (); $r = splice(@a); print defined($r) ? "def" : "undef", "\n";
--- stdout
undef

=== splice in list context counted by a list assignment
--- e
@a = (1, 2, 3, 4, 5); $n = () = splice(@a, 1, 3); print "$n @a\n";
--- stdout
3 1 5

=== many splices keep the array consistent
--- e
@a = (); for $i (1, 2, 3, 4, 5, 6, 7, 8, 9, 10) { splice(@a, $i % 3, 0, $i) }
print "@a\n";
splice(@a, 2, 5); print "@a\n";
splice(@a, 0, 1, 'p', 'q', 'r', 's'); print "@a\n";
--- stdout
9 10 6 7 8 3 4 5 1 2
9 10 5 1 2
p q r s 10 5 1 2

=== the array base shifts a non-negative offset
--- e
$[ = 1; @a = (1, 2, 3); splice(@a, 1, 1); print "@a\n"; eval { splice(@a, 0, 1) }; print $@;
--- stdout
2 3
Modification of non-creatable array value attempted, subscript 0 at -e line 1.

=== three hundred random splices, shifts and unshifts agree with a list model
--- code
$seed = 7; sub rnd { $seed = ($seed * 1103 + 12345) % 65536; return $seed % $_[0] }
@a = (); $n = 0;
for $round (1 .. 300) {
  $size = scalar(@a);
  $off = rnd($size + 2);
  $len = rnd(5);
  $k = rnd(6);
  @rep = ();
  for $j (1 .. $k) { $n++; push @rep, $n }
  @r = splice(@a, $off, $len, @rep);
  $sum = 0; for $x (@r) { $sum += $x }
  print scalar(@a), ":", scalar(@r), ":$sum ";
  shift @a if rnd(4) == 0;
  unshift @a, 0 if rnd(5) == 0;
}
print "\n@a\n";
--- stdout
4:0:0 7:2:5 5:2:13 9:1:7 7:2:22 9:4:39 14:0:0 18:2:20 20:0:0 19:4:70 21:0:0 21:1:30 24:1:34 21:4:140 25:0:0 23:3:70 23:0:0 25:3:115 27:0:0 30:0:0 32:2:42 36:0:0 33:3:95 35:1:62 32:3:106 35:2:67 35:0:0 39:1:13 38:3:190 41:2:149 46:0:0 45:4:254 44:1:26 44:1:78 42:4:150 45:2:133 46:3:241 47:4:352 48:1:50 48:3:150 45:4:213 46:0:0 44:2:156 46:3:205 47:3:285 50:2:199 48:2:171 50:2:228 51:1:29 54:2:231 55:0:0 58:0:0 56:2:152 58:1:59 61:2:209 60:2:249 62:2:206 61:4:399 63:2:263 61:3:407 63:0:0 64:0:0 68:1:150 70:3:57 71:2:170 72:1:121 73:4:411 76:2:283 73:3:250 79:0:0 80:0:0 77:4:517 75:2:253 77:3:0 77:0:0 78:0:0 82:0:0 82:1:112 79:3:454 83:1:196 86:1:176 87:0:0 89:0:0 91:1:193 94:1:189 96:2:347 97:1:222 99:4:729 104:0:0 107:1:205 111:0:0 116:1:177 116:2:418 116:3:645 113:3:675 113:2:441 112:3:444 115:0:0 111:4:778 114:2:267 116:2:495 120:1:0 118:4:0 119:1:0 123:0:0 126:0:0 127:3:699 129:3:484 131:2:457 130:4:966 132:0:0 133:0:0 132:2:591 132:1:271 136:0:0 141:1:287 140:1:277 141:2:274 141:0:0 146:0:0 145:3:912 145:1:211 145:3:877 145:4:686 143:4:267 142:2:623 138:4:327 141:1:294 145:0:0 148:0:0 148:4:1236 152:2:0 150:2:544 151:2:619 148:3:840 151:2:197 149:4:847 148:2:695 152:0:0 154:1:336 155:4:1007 154:2:539 155:1:335 154:4:684 151:3:1054 153:1:364 153:1:292 157:1:0 161:0:0 161:3:899 161:4:0 162:2:639 160:2:771 165:0:0 168:0:0 172:1:307 173:1:244 176:0:0 175:1:363 180:0:0 180:0:0 181:4:749 178:4:1674 177:2:545 180:1:169 181:2:645 183:2:419 185:3:936 184:2:581 185:4:1758 187:3:1338 189:4:1678 193:1:0 196:0:0 195:3:1272 195:3:1267 193:4:1673 198:0:0 199:1:393 203:1:383 204:0:0 201:4:1637 200:3:1167 201:3:826 206:0:0 207:2:869 206:3:1127 205:4:1470 204:3:948 206:3:952 206:2:929 203:4:1694 205:0:0 202:4:1459 204:0:0 203:2:425 202:1:0 202:3:915 203:1:269 207:0:0 207:0:0 210:1:378 212:1:227 215:1:330 217:3:1526 218:4:1737 218:4:1610 221:2:843 225:0:0 231:0:0 234:1:530 238:1:401 242:0:0 243:0:0 242:2:551 239:4:1129 238:3:1343 235:4:2085 234:1:427 234:1:501 236:0:0 238:1:552 237:3:768 238:2:811 240:1:365 238:3:1373 242:0:0 241:2:1175 245:1:373 248:0:0 249:0:0 251:1:584 251:4:618 249:3:1529 248:3:1062 245:4:2174 250:0:0 251:2:845 255:0:0 255:1:0 255:0:0 252:4:1769 252:1:0 256:1:541 253:4:1562 254:0:0 258:0:0 258:1:333 259:1:486 264:1:155 261:3:586 260:4:791 260:2:1231 266:0:0 268:0:0 272:1:604 274:2:949 274:3:1545 275:0:0 273:3:1540 273:0:0 276:0:0 276:4:2143 274:3:955 275:2:757 280:0:0 279:1:681 282:2:1359 285:2:626 290:0:0 292:2:438 296:0:0 296:1:674 293:4:2742 294:1:506 295:1:661 295:4:1957 295:1:555 291:4:866 294:2:1348 294:0:0 294:3:1827 293:1:460 292:2:1345 290:4:1815 289:3:2004 292:1:89 293:0:0 290:3:1992 292:2:1411 294:0:0 293:3:2139 298:0:0 301:0:0 300:3:1907 298:4:1976 298:0:0 299:2:1267 295:4:1450 292:4:2552 
0 0 0 0 0 0 0 0 0 0 0 0 0 0 732 0 704 733 734 735 0 0 0 0 0 0 0 656 657 0 0 0 0 0 691 692 693 694 517 518 519 459 0 0 0 392 476 614 345 346 678 520 521 270 612 649 749 750 751 618 613 382 478 522 533 577 481 352 353 354 355 356 551 581 582 583 553 554 198 199 700 701 702 703 239 240 575 576 467 586 596 337 498 499 500 651 652 653 654 655 368 579 580 316 317 489 634 635 636 637 490 491 537 592 593 594 595 538 539 540 628 629 630 631 632 739 740 741 742 512 251 194 516 646 647 648 429 639 671 724 640 487 488 695 696 697 698 699 528 529 291 748 563 531 532 331 619 620 621 220 172 546 547 548 549 573 550 508 682 683 707 688 689 690 184 374 375 376 259 260 658 659 660 710 746 747 624 625 605 606 585 736 737 136 160 154 641 642 643 644 645 387 388 360 361 362 728 729 730 731 221 224 139 140 81 157 158 119 607 721 722 723 122 103 144 147 106 207 493 494 495 436 437 242 569 570 571 572 243 670 514 515 282 283 471 472 473 666 716 717 718 752 558 559 484 485 453 454 725 726 497 349 350 396 397 510 505 708 709 507 206 321 638 334 372 743 744 745 597 598 599 600 377 711 738 727 675 676 677 591 601 602 603
